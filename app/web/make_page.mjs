// Writes the web page from its template (index.html): the legend in both languages, the menu of
// named examples and libm's copyright notice put in, as index.html with its scripts beside it;
// and patrulater.html, the same page in one file that runs when opened from disk (the scripts
// and the single-file build of the program, its WebAssembly inside, written into it). Build tool:
// node make_page.mjs SOURCE_DIR NOTICE SINGLE_JS OUT_DIR
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { legendHtml, parseLegend } from './legend.mjs';

const [sourceDir, noticeFile, singleJs, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node make_page.mjs SOURCE_DIR NOTICE SINGLE_JS OUT_DIR');
  process.exit(2);
}
// The page's scripts in the order they run; the program comes after them.
const SCRIPTS = ['words.js', 'page.js', 'controls.js'];

const read = (file) => readFileSync(file, 'utf8');

function put(template, marker, text) {
  const at = `<!--@${marker}@-->`;
  if (!template.includes(at)) throw new Error(`the page's template has no ${at}`);
  return template.replace(at, () => text);
}

function escape(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');
}

function examplesHtml(examples) {
  const items = examples.map((e) => {
    const query = new URLSearchParams({ lengths: e.lengths.join(','), coupler: e.coupler.join(','),
      branch: e.branch });
    // The commas between the numbers stay commas, to read in the address.
    return `<li><a href="?${escape(query.toString().replace(/%2C/g, ','))}" data-example="${e.id}" data-en="${escape(e.en)}" ` +
        `data-ro="${escape(e.ro)}">${escape(e.en)}</a></li>`;
  });
  return ['<ul>', ...items, '</ul>'].join('\n');
}

// A script as the content of a script element: the text may not close the element or open a
// comment inside it.
function inlineScript(name, text) {
  if (/<\/script|<!--/i.test(text)) throw new Error(`${name} cannot be written inside the page`);
  return `<script>\n${text}\n</script>`;
}

const notice = read(noticeFile);
if (/-->|--!>|<!--/.test(notice)) throw new Error(`${noticeFile} cannot be written in a comment`);

let page = read(join(sourceDir, 'index.html'));
page = put(page, 'LEGEND', legendHtml(parseLegend(read(join(sourceDir, 'legend.txt')))));
page = put(page, 'EXAMPLES', examplesHtml(JSON.parse(read(join(sourceDir, 'examples.json'))).examples));
page = put(page, 'NOTICE', `<!-- The program's sine, cosine and arc tangent come from musl:\n${notice}-->`);

const index = put(page, 'SCRIPTS', SCRIPTS.map((s) => `<script src="${s}"></script>`).join('\n'));
const single = put(page, 'SCRIPTS', [
  '<script>window.patrulaterInline = true;</script>',
  ...SCRIPTS.map((s) => inlineScript(s, read(join(sourceDir, s)))),
  inlineScript('the program', read(singleJs)),
].join('\n'));

writeFileSync(join(outDir, 'index.html'), index);
writeFileSync(join(outDir, 'patrulater.html'), single);
for (const s of SCRIPTS) writeFileSync(join(outDir, s), read(join(sourceDir, s)));
