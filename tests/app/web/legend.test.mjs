// The legend says what its source says: in the page, in English and in Romanian, each section's
// title and first paragraph and each entry's terms, unit and meaning as app/web/legend.txt has
// them; in patrulater(1) the KEYS and THE PANEL sections, as man shows them, the English entries
// in order. The legend folds away and the language switch changes the page's words with it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { startBrowser, waitForConsole } from './browser.mjs';

const SOURCE = new URL('../../../app/web/legend.txt', import.meta.url);
const MANUAL = process.env.PATRULATER_MANUAL;

// The source read plainly: sections of entries, each field's lines joined, the marks dropped.
function readSource() {
  const sections = [];
  let last = null;
  for (const line of readFileSync(SOURCE, 'utf8').split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    if (line.startsWith('section ')) {
      sections.push({ id: line.slice(8), fields: {}, items: [] });
      last = null;
    } else if (line.startsWith('item ')) {
      sections.at(-1).items.push({ terms: line.slice(5).split(' | ').map((t) => t.trim()), fields: {} });
      last = null;
    } else if (line.startsWith('    ')) {
      last.owner[last.name] += ' ' + line.trim();
    } else {
      const [, name, value] = /^ {2}(\S+) (.*)$/.exec(line);
      const owner = sections.at(-1).items.at(-1)?.fields ?? sections.at(-1).fields;
      owner[name] = value;
      last = { owner, name };
    }
  }
  const plain = (t) => (t ?? '').replace(/[*`]/g, '');
  for (const s of sections) {
    for (const f of Object.keys(s.fields)) s.fields[f] = plain(s.fields[f]);
    for (const i of s.items) for (const f of ['en', 'ro']) i.fields[f] = plain(i.fields[f]);
  }
  return sections;
}

const source = readSource();
const squeeze = (t) => t.replace(/\s+/g, ' ').trim();

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

// The legend of one language as the page shows it.
function shownLegend(page, lang) {
  return page.evaluate((lang) => {
    const root = document.querySelector(`#legend [data-lang="${lang}"]`);
    return {
      hidden: root.closest('[hidden]') !== null,
      sections: [...root.querySelectorAll('section')].map((s) => ({
        id: s.dataset.section,
        title: s.querySelector('h3').textContent,
        intro: s.querySelector('p')?.textContent ?? '',
        items: [...s.querySelectorAll('dt')].map((dt) => ({ term: dt.textContent, text: dt.nextElementSibling.textContent })),
      })),
    };
  }, lang);
}

function expectedLegend(lang) {
  return source.map((s) => ({
    id: s.id,
    title: s.fields[`title-${lang}`],
    intro: s.fields[`intro-${lang}`] ?? '',
    items: s.items.map((i) => ({
      term: i.terms.join(' ') + (i.fields.unit ? ` (${i.fields.unit})` : ''),
      text: i.fields[lang],
    })),
  }));
}

test('the page\'s legend in both languages is its source', async () => {
  assert.deepEqual(source.map((s) => s.id), ['keys', 'panel', 'warnings']);
  for (const s of source) {
    for (const i of s.items) assert.ok(i.fields.en && i.fields.ro, `${i.terms[0]} has both texts`);
  }
  const page = await session.open('', { width: 1400, height: 800 });
  await waitForConsole(page, 'Dati un nou N');
  // Below the picture there is room: the legend is open, in English.
  assert.ok(await page.isVisible('#legend'), 'the legend is open where it covers nothing');
  const en = await shownLegend(page, 'en');
  assert.equal(en.hidden, false);
  assert.deepEqual(en.sections, expectedLegend('en'));
  assert.equal((await shownLegend(page, 'ro')).hidden, true, 'one language at a time');

  await page.getByRole('button', { name: 'Romana' }).click();
  const ro = await shownLegend(page, 'ro');
  assert.equal(ro.hidden, false);
  assert.deepEqual(ro.sections, expectedLegend('ro'));
  assert.equal((await shownLegend(page, 'en')).hidden, true);
  assert.equal(await page.textContent('#status'), 'Programul ruleaza.', 'the page\'s words follow');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ro');

  // Folded away and back, from its button in either language.
  await page.getByRole('button', { name: 'Legenda', exact: true }).click();
  assert.equal(await page.isVisible('#legend'), false, 'the legend folds away');
  assert.equal(await page.getAttribute('#legend-button', 'aria-expanded'), 'false');
  await page.getByRole('button', { name: 'English' }).click();
  await page.getByRole('button', { name: 'Legend', exact: true }).click();
  assert.ok(await page.isVisible('#legend'));
  await page.getByRole('button', { name: 'Hide the legend' }).click();
  assert.equal(await page.isVisible('#legend'), false);
  assert.deepEqual(session.errors, []);
});

test('the manual\'s keys and panel are the legend\'s English', () => {
  assert.ok(MANUAL, 'PATRULATER_MANUAL names the built patrulater.1 (CTest sets it)');
  const shown = execFileSync('man', ['-l', MANUAL], {
    encoding: 'utf8', env: { ...process.env, MANWIDTH: '1000', LC_ALL: 'C.UTF-8', MAN_KEEP_FORMATTING: '' },
  }).replace(/[\u2010\u2011\u2212]/g, '-');
  const section = (name, next) => squeeze(shown.slice(shown.indexOf(`\n${name}\n`), shown.indexOf(`\n${next}\n`)));
  const checks = [['KEYS', 'THE PANEL', ['keys']], ['THE PANEL', 'WINDOW', ['panel', 'warnings']]];
  for (const [name, next, ids] of checks) {
    const text = section(name, next);
    let from = 0;
    for (const id of ids) {
      const s = source.find((x) => x.id === id);
      // The keys' first paragraph is the page's: the manual has its own.
      const entries = [id === 'keys' ? '' : s.fields['intro-en'], id === 'warnings' ? s.fields['title-en'] : '',
        ...s.items.map((i) => i.terms.join(', ') + (i.fields.unit ? ` (${i.fields.unit})` : '') + ' ' + i.fields.en)];
      for (const entry of entries.filter((e) => e)) {
        const at = text.indexOf(squeeze(entry), from);
        assert.ok(at >= 0, `${name} shows, after what came before it: ${JSON.stringify(squeeze(entry))}`);
        from = at + squeeze(entry).length;
      }
    }
  }
});
