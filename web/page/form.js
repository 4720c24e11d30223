// The form, built from the core's layout: a box for each number, a list for each slot and
// piece of gear, each named by its field's key. It shows what the core answers and hands
// over what the person typed or chose; what any of it means is the core's to decide.

import { t } from './i18n.js';

const idOf = (key) => `field-${key}`;

export function buildForm(core, layout, onMaxHpFp) {
  const $ = (id) => document.getElementById(id);
  const controls = new Map();
  const labels = new Map();
  const typed = new Set();

  function numberField(field) {
    const row = document.createElement('div');
    row.className = 'field';
    const label = document.createElement('label');
    label.htmlFor = idOf(field.key);
    label.textContent = field.label;
    labels.set(field.key, label);
    const box = document.createElement('input');
    box.type = 'text';
    box.id = idOf(field.key);
    // A phone's keypad offers what the box takes: the language's decimal separator, as a
    // fraction is rounded, and a minus where the field can be negative, which no phone's
    // decimal keypad has.
    box.inputMode = field.negative ? 'text' : 'decimal';
    box.autocomplete = 'off';
    box.spellcheck = false;
    // Experience is shown, never written.
    box.readOnly = !field.writable;
    box.addEventListener('input', () => typed.add(field.key));
    controls.set(field.key, box);
    row.append(label, box);
    return row;
  }

  // A slot shows only the item it holds until the person reaches for it (focus, a press):
  // its list is filled then, from one list per kind of slot. Some 6,000 options fewer to make
  // before the page is ready.
  const lists = new Map();
  const offeredBy = new Map();
  function listOf(field) {
    const offered = field.choices.join(',');
    if (!lists.has(offered)) {
      const list = document.createDocumentFragment();
      list.append(new Option(core.slotText(layout.empty), String(layout.empty)));
      for (const id of field.choices)
        list.append(new Option(layout.itemNames[id], String(id)));
      lists.set(offered, list);
    }
    return lists.get(offered);
  }
  function fill(select) {
    if (select.dataset.filled) return;
    const held = select.value;
    const kept = [...select.options].filter((o) => !o.dataset.offered);
    select.replaceChildren(listOf(offeredBy.get(select)).cloneNode(true));
    for (const option of select.options) option.dataset.offered = '1';
    // An item the slot does not offer (an unknown ID, the Waste Basket) stays offered there.
    for (const option of kept)
      if (![...select.options].some((o) => o.value === option.value)) select.append(option);
    select.value = held;
    select.dataset.filled = '1';
  }
  function slotSelect(field) {
    const select = document.createElement('select');
    select.id = idOf(field.key);
    select.setAttribute('aria-label', field.label);
    select.append(new Option(core.slotText(layout.empty), String(layout.empty)));
    offeredBy.set(select, field);
    for (const reach of ['focus', 'pointerdown', 'mousedown'])
      select.addEventListener(reach, () => fill(select));
    controls.set(field.key, select);
    return select;
  }

  const party = $('party');
  const characters = $('characters');
  const pockets = $('pockets');
  const equipped = $('equipped');
  const groups = {};
  for (const character of layout.characters) {
    const set = document.createElement('fieldset');
    set.className = 'numbers';
    set.id = character.key;
    const legend = document.createElement('legend');
    legend.textContent = character.name;
    set.append(legend);
    groups[character.key] = set;
    characters.append(set);
  }
  for (const [p, label] of layout.pockets.entries()) {
    const set = document.createElement('fieldset');
    set.id = `pocket${p}`;
    const legend = document.createElement('legend');
    legend.textContent = label;
    const slots = document.createElement('div');
    slots.className = 'slots';
    set.append(legend, slots);
    if (p === 1) {
      const note = document.createElement('p');
      note.className = 'warning';
      note.id = 'specialNote';
      note.textContent = layout.specialWarning;
      set.append(note);
    }
    groups[label] = slots;
    pockets.append(set);
  }
  const heads = document.createElement('div');
  heads.className = 'wearer heads';
  heads.setAttribute('aria-hidden', 'true');
  heads.append(document.createElement('span'));
  const capital = (text) => text[0].toUpperCase() + text.slice(1);
  for (const gear of layout.gears) {
    const head = document.createElement('span');
    head.textContent = capital(gear);
    heads.append(head);
  }
  equipped.append(heads);
  const wearers = {};
  for (const field of layout.fields) {
    if (field.group === 'party') {
      party.append(numberField(field));
    } else if (groups[field.group] && field.choices === undefined) {
      groups[field.group].append(numberField(field));
    } else if (field.group === 'worn') {
      const name = field.wearer;
      if (!wearers[name]) {
        wearers[name] = document.createElement('div');
        wearers[name].className = 'wearer';
        const who = document.createElement('span');
        who.textContent = name;
        wearers[name].append(who);
        equipped.append(wearers[name]);
      }
      wearers[name].append(slotSelect(field));
    } else {
      const slot = document.createElement('div');
      slot.className = 'slot';
      const number = document.createElement('span');
      number.setAttribute('aria-hidden', 'true');
      number.textContent = String(field.slot);
      slot.append(number, slotSelect(field));
      groups[field.group].append(slot);
    }
  }
  for (const character of layout.characters) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = t('Max HP/FP');
    button.id = `${character.key}-max`;
    button.setAttribute('aria-label', t('{name} Max HP/FP', { name: character.name }));
    button.addEventListener('click', () => onMaxHpFp(character.key));
    groups[character.key].append(button);
  }

  function showSlot(select, id) {
    if (![...select.options].some((option) => option.value === String(id)))
      select.append(new Option(layout.itemNames[id] ?? core.slotText(id), String(id)));
    select.value = String(id);
    // The Waste Basket stands in its slot as it is: never offered, never moved by hand.
    select.disabled = id === layout.wasteBasket;
  }

  return {
    // Shows the file's values the core answered, by key (null: none could be read).
    show(values) {
      for (const [key, value] of Object.entries(values)) {
        const control = controls.get(key);
        if (!control) continue;
        if (control.tagName === 'SELECT') showSlot(control, value ?? layout.empty);
        else control.value = value === null ? '' : String(value);
        typed.delete(key);
      }
    },
    // Puts texts in boxes as if typed (Max HP/FP), by key.
    fill(texts) {
      for (const [key, text] of Object.entries(texts)) {
        controls.get(key).value = text;
        typed.add(key);
      }
    },
    // What every control holds, by key: a box's text and whether it was typed in, a list's item.
    held() {
      const held = {};
      for (const [key, control] of controls) {
        held[key] = control.tagName === 'SELECT' ? { id: Number(control.value) } : { text: control.value, typed: typed.has(key) };
      }
      return held;
    },
    // A new file: the lists offer their own items again, without another file's unknown ones.
    reset() {
      for (const field of layout.fields) {
        if (field.choices === undefined) continue;
        const select = controls.get(field.key);
        select.replaceChildren(new Option(core.slotText(layout.empty), String(layout.empty)));
        delete select.dataset.filled;
      }
      typed.clear();
    },
    focus(key) {
      controls.get(key)?.focus();
    },
    // The labels of another language (a new layout of the same fields); what the controls
    // hold stays.
    relabel(next) {
      layout = next;
      lists.clear();
      for (const field of layout.fields) {
        const control = controls.get(field.key);
        if (labels.has(field.key)) labels.get(field.key).textContent = field.label;
        else control?.setAttribute('aria-label', field.label);
        if (control?.tagName !== 'SELECT') continue;
        for (const option of control.options)
          if (layout.itemNames[option.value] === undefined) option.text = core.slotText(Number(option.value));
        delete control.dataset.filled;
        for (const option of [...control.options]) if (option.dataset.offered && option !== control.selectedOptions[0]) option.remove();
        for (const option of control.options) delete option.dataset.offered;
      }
      for (const [p, label] of layout.pockets.entries()) $(`pocket${p}`).querySelector('legend').textContent = label;
      $('specialNote').textContent = layout.specialWarning;
      [...heads.children].slice(1).forEach((head, g) => { head.textContent = capital(layout.gears[g]); });
      for (const character of layout.characters) {
        const button = $(`${character.key}-max`);
        button.textContent = t('Max HP/FP');
        button.setAttribute('aria-label', t('{name} Max HP/FP', { name: character.name }));
      }
    },
  };
}
