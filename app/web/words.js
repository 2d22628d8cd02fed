// The page's own words in English and Romanian (the program's console and picture keep their
// Romanian texts; the legend is written into the page by the build): the language in use, the
// status line and every element marked data-word, rewritten when the language changes.
'use strict';

const WORDS = {
  en: {
    title: 'patrulater - four-bar linkage',
    box: 'Four-bar linkage - kinematic analysis',
    console: 'Console',
    screen: 'The moving linkage and its panel of values',
    loading: 'Loading the program...',
    running: 'The program is running.',
    replaying: 'Replay...',
    replayDone: 'Replay finished.',
    replayStopped: (error) => `Replay stopped: ${error}`,
    aborted: (what) => `The program stopped: ${what}`,
    ended: (status) => `The program ended (exit status ${status}).`,
    again: 'Start again',
    fromDisk: 'This page cannot load its program from a file on disk: the browser forbids it. ' +
        'Open patrulater.html instead (the whole page in one file, beside this one), or serve this ' +
        'folder with a web server (make serve-web) and open the address it gives.',
    noScript: 'The program could not be loaded (patrulater.js is missing beside the page).',
    oldBrowser: 'This browser is too old for the program, which needs WebAssembly SIMD: open the page ' +
        'in Chrome or Edge 91, Firefox 89, Safari 16.4 or a later version.',
    controls: 'Controls',
    keys: 'The program\'s keys',
    entry: 'N',
    entryHint: 'Type N (Enter keeps 2)',
    enter: 'Enter',
    legend: 'Legend',
    legendTitle: 'What the keys do and what the panel shows',
    hideLegend: 'Hide the legend',
    language: 'Romana',
    languageName: 'Romana (Romanian)',
    fullScreen: 'Full screen',
    leaveFullScreen: 'Leave full screen',
    copyLink: 'Copy link',
    copied: (link) => `Link copied: ${link}`,
    copyByHand: 'Copy this link:',
    examples: 'Examples',
    turn: 'Turn the phone sideways for a larger picture.',
    fold: 'Hide the controls',
    unfold: 'Show the controls',
    keyEsc: 'End the program',
    keyP: 'Pause until the next key',
    keyR: 'Restart the motion',
    keyT: 'Panel on or off',
    keyDown: 'N down by 1',
    keyUp: 'N up by 1',
    keySlower: 'Crank slower: w1 / 1.25',
    keyFaster: 'Crank faster: w1 x 1.25',
    keyMinus: 'Zoom out',
    keyPlus: 'Zoom in',
    keyPgUp: 'Shorter pause: higher MAX_FPS',
    keyPgDn: 'Longer pause: lower MAX_FPS',
  },
  ro: {
    title: 'patrulater - mecanism patrulater articulat',
    box: 'Mecanism patrulater articulat - analiza cinematica',
    console: 'Consola',
    screen: 'Mecanismul in miscare si panoul de valori',
    loading: 'Se incarca programul...',
    running: 'Programul ruleaza.',
    replaying: 'Reluare...',
    replayDone: 'Reluare incheiata.',
    replayStopped: (error) => `Reluare oprita: ${error}`,
    aborted: (what) => `Programul s-a oprit: ${what}`,
    ended: (status) => `Programul s-a incheiat (starea de iesire ${status}).`,
    again: 'Porneste din nou',
    fromDisk: 'Aceasta pagina nu isi poate incarca programul dintr-un fisier de pe disc: browserul ' +
        'nu permite. Deschideti in schimb patrulater.html (toata pagina intr-un singur fisier, ' +
        'alaturi de aceasta), sau serviti acest dosar cu un server web (make serve-web) si ' +
        'deschideti adresa pe care o da.',
    noScript: 'Programul nu a putut fi incarcat (lipseste patrulater.js de langa pagina).',
    oldBrowser: 'Acest browser este prea vechi pentru program, care are nevoie de WebAssembly SIMD: ' +
        'deschideti pagina in Chrome sau Edge 91, Firefox 89, Safari 16.4 sau o versiune mai noua.',
    controls: 'Comenzi',
    keys: 'Tastele programului',
    entry: 'N',
    entryHint: 'Dati N (Enter il pastreaza pe 2)',
    enter: 'Enter',
    legend: 'Legenda',
    legendTitle: 'Ce fac tastele si ce arata panoul',
    hideLegend: 'Ascunde legenda',
    language: 'English',
    languageName: 'English (engleza)',
    fullScreen: 'Ecran complet',
    leaveFullScreen: 'Iesire din ecranul complet',
    copyLink: 'Copiaza legatura',
    copied: (link) => `Legatura a fost copiata: ${link}`,
    copyByHand: 'Copiati aceasta legatura:',
    examples: 'Exemple',
    turn: 'Intoarceti telefonul orizontal pentru o imagine mai mare.',
    fold: 'Ascunde comenzile',
    unfold: 'Arata comenzile',
    keyEsc: 'Opreste programul',
    keyP: 'Pauza pana la urmatoarea tasta',
    keyR: 'Reia miscarea',
    keyT: 'Panoul afisat sau ascuns',
    keyDown: 'N mai mic cu 1',
    keyUp: 'N mai mare cu 1',
    keySlower: 'Manivela mai incet: w1 / 1.25',
    keyFaster: 'Manivela mai repede: w1 x 1.25',
    keyMinus: 'Zoom mai mic',
    keyPlus: 'Zoom mai mare',
    keyPgUp: 'Pauza mai scurta: MAX_FPS mai mare',
    keyPgDn: 'Pauza mai lunga: MAX_FPS mai mic',
  },
};

const pageParams = new URLSearchParams(location.search);
let language = pageParams.get('lang') === 'ro' ? 'ro' : 'en';
let statusWord = ['loading'];

// A word of the language in use; a word that is a function is given the arguments.
function say(key, ...args) {
  const w = WORDS[language][key];
  return typeof w === 'function' ? w(...args) : w;
}

// The status line says the word key (with its arguments) until it is told something else.
function setStatus(key, ...args) {
  statusWord = [key, ...args];
  const [k, ...a] = statusWord;
  document.getElementById('status').textContent = say(k, ...a);
}

// Rewrites the page's words: data-word as the text, data-word-label as the accessible name,
// data-word-title as the tooltip; the legend's two languages are both in the page, one shown.
function showWords() {
  document.documentElement.lang = language;
  document.title = say('title');
  for (const e of document.querySelectorAll('[data-word]')) e.textContent = say(e.dataset.word);
  for (const e of document.querySelectorAll('[data-word-label]')) e.setAttribute('aria-label', say(e.dataset.wordLabel));
  for (const e of document.querySelectorAll('[data-word-title]')) e.title = say(e.dataset.wordTitle);
  for (const e of document.querySelectorAll('[data-lang]')) e.hidden = e.dataset.lang !== language;
  setStatus(...statusWord);
}
