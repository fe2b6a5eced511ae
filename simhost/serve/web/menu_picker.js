// A long menu (the object's morphs) as a button that opens a picker: a filter
// field, the items grouped by the prefix before their first dot, and, for an
// "Add" menu, boxes to tick several items and add them at once. Enter picks
// the only item left by the filter; Escape or a click elsewhere closes it.
export const longMenu = 12;

function groupsOf(items) {
  const groups = new Map();
  items.forEach((item, index) => {
    const dot = item.indexOf('.');
    const group = dot > 0 ? item.slice(0, dot) : '';
    if (!groups.has(group)) groups.set(group, []);
    groups.get(group).push({ item, index, name: dot > 0 ? item.slice(dot + 1) : item });
  });
  return groups;
}

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

let open = null;
function closePicker() {
  open?.remove();
  open = null;
  document.removeEventListener('pointerdown', closeOutside, true);
}
function closeOutside(event) {
  if (open && !open.contains(event.target)) closePicker();
}

// onPick receives the indices chosen, in the menu's order.
export function menuPicker(label, items, onPick) {
  const button = element('button', 'field picker', `${label} \u25be`);
  button.type = 'button';
  button.title = `${label}: ${items.length} items, with a filter`;
  button.addEventListener('click', () => {
    const wasOpen = open?.dataset.label === label;
    closePicker();
    if (!wasOpen) openPicker(button, label, items, onPick);
  });
  return button;
}

function openPicker(button, label, items, onPick) {
  const several = /^Add\b/.test(label);
  const box = element('div', 'menuPicker');
  box.dataset.label = label;
  const filter = element('input');
  filter.type = 'search';
  filter.placeholder = 'Filter';
  filter.setAttribute('aria-label', `Filter ${label}`);
  const list = element('div', 'items');
  const chosen = new Set();
  const add = element('button', 'add', 'Add');
  add.type = 'button';
  add.disabled = true;
  const pick = (indices) => {
    closePicker();
    onPick(indices);
  };
  const rows = [];
  for (const [group, members] of groupsOf(items)) {
    const heading = group ? element('div', 'group', group) : null;
    if (heading) list.append(heading);
    for (const member of members) {
      const row = element('label', 'item');
      row.title = member.item;
      if (several) {
        const tick = element('input');
        tick.type = 'checkbox';
        tick.addEventListener('change', () => {
          if (tick.checked) chosen.add(member.index);
          else chosen.delete(member.index);
          add.disabled = chosen.size === 0;
          add.textContent = chosen.size > 1 ? `Add ${chosen.size}` : 'Add';
        });
        row.append(tick);
      } else {
        row.addEventListener('click', () => pick([member.index]));
      }
      row.append(element('span', '', member.name));
      list.append(row);
      rows.push({ row, heading, member });
    }
  }
  const applyFilter = () => {
    const words = filter.value.trim().toLowerCase().split(/\s+/).filter(Boolean);
    const shownHeadings = new Set();
    for (const { row, heading, member } of rows) {
      const shown = words.every((word) => member.item.toLowerCase().includes(word));
      row.hidden = !shown;
      if (shown && heading) shownHeadings.add(heading);
    }
    for (const heading of list.querySelectorAll('.group')) heading.hidden = !shownHeadings.has(heading);
  };
  filter.addEventListener('input', applyFilter);
  filter.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') closePicker();
    if (event.key !== 'Enter') return;
    event.preventDefault();
    const left = rows.filter(({ row }) => !row.hidden);
    if (several && chosen.size > 0) pick([...chosen].sort((a, b) => a - b));
    else if (left.length === 1) pick([left[0].member.index]);
  });
  add.addEventListener('click', () => pick([...chosen].sort((a, b) => a - b)));
  box.append(filter, list);
  if (several) box.append(add);
  const at = button.getBoundingClientRect();
  box.style.left = `${at.left + window.scrollX}px`;
  box.style.top = `${at.bottom + window.scrollY + 2}px`;
  document.body.append(box);
  open = box;
  document.addEventListener('pointerdown', closeOutside, true);
  filter.focus();
}
