// The legend (legend.txt) read into sections and entries, and written as the page's HTML in
// both languages: each section a heading, its first paragraph and a list of terms (a key, or a
// panel row in its colour, with the row's unit) with their meaning.

const FIELD = /^ {2}([a-z-]+) (.*)$/;

// The sections of the legend's text: { id, title: {en, ro}, intro: {en, ro}, items: [{ terms,
// colours, unit, en, ro }] }. Throws on a line that is none of the legend's forms.
export function parseLegend(text) {
  const sections = [];
  let field = null;  // [object, key] that a further indented line goes on with
  text.split('\n').forEach((line, index) => {
    if (line === '' || line.startsWith('#')) return;
    if (line.startsWith('section ')) {
      sections.push({ id: line.slice(8), title: {}, intro: {}, items: [] });
      field = null;
      return;
    }
    const section = sections[sections.length - 1];
    if (line.startsWith('item ') && section) {
      section.items.push({ terms: line.slice(5).split(' | '), colours: [], unit: '', en: '', ro: '' });
      field = null;
      return;
    }
    if (line.startsWith('    ') && field) {
      field[0][field[1]] += ' ' + line.trim();
      return;
    }
    const m = FIELD.exec(line);
    if (!m || !section) throw new Error(`legend line ${index + 1}: not a line of the legend: ${line}`);
    const [, name, value] = m;
    const item = section.items[section.items.length - 1];
    const [what, lang] = name.split('-');
    if (!item && (what === 'title' || what === 'intro') && (lang === 'en' || lang === 'ro')) {
      section[what][lang] = value;
      field = [section[what], lang];
    } else if (item && (name === 'en' || name === 'ro' || name === 'unit')) {
      item[name] = value;
      field = [item, name];
    } else if (item && name === 'colour') {
      item.colours = value.split(' | ');
      field = null;
    } else {
      throw new Error(`legend line ${index + 1}: no field ${name} here`);
    }
  });
  return sections;
}

function escape(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// A text of the legend as HTML: *x* a quantity in italics, `x` a point in bold.
export function textHtml(text) {
  return escape(text).replace(/\*([^*]+)\*/g, '<i>$1</i>').replace(/`([^`]+)`/g, '<b>$1</b>');
}

// The text that a reader sees of a legend text: without its marks.
export function plainText(text) {
  return text.replace(/[*`]/g, '');
}

// One language of the legend as HTML, in an element that the page shows for that language.
function languageHtml(sections, lang) {
  const out = [`<div lang="${lang}" data-lang="${lang}">`];
  for (const s of sections) {
    out.push(`<section data-section="${s.id}">`, `<h3>${textHtml(s.title[lang] || s.id)}</h3>`);
    if (s.intro[lang]) out.push(`<p>${textHtml(s.intro[lang])}</p>`);
    out.push('<dl>');
    for (const item of s.items) {
      const terms = item.terms.map((term, i) => {
        const colour = item.colours[i] || item.colours[0];
        // Keys by their names; panel rows as they read, in the program's Romanian.
        const open = s.id === 'keys' ? 'kbd' : 'code lang="ro"';
        const tag = open.split(' ')[0];
        return `<${open}${colour ? ` class="${colour}"` : ''}>${escape(term.trim())}</${tag}>`;
      });
      const unit = item.unit ? ` <span class="unit">(${escape(item.unit)})</span>` : '';
      out.push(`<dt>${terms.join(' ')}${unit}</dt>`, `<dd>${textHtml(item[lang])}</dd>`);
    }
    out.push('</dl>', '</section>');
  }
  out.push('</div>');
  return out.join('\n');
}

// The legend in both languages, English first.
export function legendHtml(sections) {
  return [languageHtml(sections, 'en'), languageHtml(sections, 'ro')].join('\n');
}
