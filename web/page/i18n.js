// The page's words in the person's language. The catalogs are the desktop's (po/, one per
// language), turned into data at build time (catalogs.js); a text is looked up by its English
// words, which stand where a catalog has none. The core's sentences come from the same
// catalog, handed to it (useCatalog); these are the page's own, which work without the core.
import packed from './catalogs.js';

// Unpacked once, when first asked for (pako, loaded before the page's modules, inflates).
let unpacked = null;
function catalogs() {
  if (!unpacked) {
    try {
      const bytes = Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
      unpacked = JSON.parse(new TextDecoder().decode(globalThis.pako.inflate(bytes)));
    } catch (error) {
      // Without pako (a page copied without it) the page still works, in English.
      console.error(error);
      unpacked = {};
    }
  }
  return unpacked;
}

// Each language named in itself, English (the source) first.
export const languages = [
  ['en', 'English'], ['de', 'Deutsch'], ['es', 'Español'], ['fr', 'Français'], ['it', 'Italiano'],
  ['pt-BR', 'Português (Brasil)'],
];
const remembered = 'velkarn.language';
let catalog = null;
let code = 'en';

// Marks a text for the extractor where it is kept, to be looked up where it is shown.
export const N_ = (text) => text;

function filled(pattern, values) {
  return values ? pattern.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole)) : pattern;
}

export function t(text, values) {
  const found = catalog?.entries[text];
  return filled(typeof found === 'string' ? found : text, values);
}

export function tn(one, many, n, values) {
  const found = catalog?.entries[one];
  const index = (catalog?.manyAfterOne ? n > 1 : n !== 1) ? 1 : 0;
  const forms = Array.isArray(found) ? found : [one, many];
  return filled(forms[Math.min(index, forms.length - 1)], { n, ...values });
}

export const language = () => code;
export const catalogOf = (name) => catalogs()[name.replace('-', '_')] ?? null;

// The language chosen in the chooser before, else the first of the browser's the page has.
export function preferred() {
  let kept = null;
  try { kept = localStorage.getItem(remembered); } catch { /* storage refused: the browser's */ }
  const known = new Set(languages.map(([name]) => name));
  if (kept && (known.has(kept) || catalogOf(kept))) return kept;
  for (const wanted of navigator.languages ?? [navigator.language]) {
    const [base, region] = wanted.split('-');
    if (base === 'en') return 'en';
    const exact = region ? `${base}-${region.toUpperCase()}` : base;
    if (known.has(exact)) return exact;
    const same = languages.find(([name]) => name.split('-')[0] === base);
    if (same) return same[0];
  }
  return 'en';
}

export function remember(name) {
  try { localStorage.setItem(remembered, name); } catch { /* kept for this visit only */ }
}

// The page's own texts in its HTML, by where they stand; their English is the HTML's.
const pageTexts = [
  ['#intro', N_('Edits the party of a Super Mario RPG emulator save state: coins, each character\'s numbers and the inventory. States of ZSNES, Snes9x, bsnes, ares, RetroArch and Mesen 2.')],
  ['#privacy', N_('Your file stays on this machine: the page reads and writes it here and makes no network request once it has loaded. It keeps working offline.')],
  ['#opening-title', N_('Open a state')],
  ['#pick', N_('Open a state…')],
  ['label[for=file]', N_('State file')],
  ['#dropHint', N_('Or drop a state file anywhere on the page.')],
  ['label[for=state]', N_('State')],
  ['#party > legend', N_('Party')],
  ['#inventory-title', N_('Inventory')],
  ['#equipped > legend', N_('Equipped')],
  ['#backupLabel', N_('Backup')],
  ['#save', N_('Save')],
  ['#builtWith', N_('Velkarn runs the same core as its Linux desktop program, compiled to WebAssembly.')],
  ['label[for=language]', N_('Language')],
];

// Speaks name ("de", "pt-BR"; "en" or one without a catalog: English) from now on.
export function useLanguage(name) {
  catalog = name === 'en' ? null : catalogOf(name);
  code = catalog ? name : 'en';
  document.documentElement.lang = code;
  for (const [where, text] of pageTexts) {
    const element = document.querySelector(where);
    if (element) element.textContent = t(text);
  }
  const kept = document.getElementById('oneFile');
  if (kept) kept.textContent = t('This is Velkarn {version} as one file: it works opened from disk, without a web server. It needs no offline worker; where the browser keeps no storage for files opened from disk, it asks for the state\'s folder at each Save with Backup.', { version: kept.dataset.version });
  return catalog;
}
