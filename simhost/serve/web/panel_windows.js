// The panels as windows: the main panel stays in its column; every other
// panel (a group's, the sheet) opens beside it, over the 3D view where it
// must, and moves by its title bar. A window keeps its place through redraws.
const places = new Map();
const offset = 28;

// Below the buttons above the 3D view, which a window must never cover.
function firstPlace(index) {
  const main = document.querySelector('#panels .panel');
  const left = main ? main.getBoundingClientRect().right + 12 : 260;
  const view = document.querySelector('#view');
  const top = view ? view.getBoundingClientRect().top + window.scrollY : 12;
  return { left: left + (index - 1) * offset, top: top + (index - 1) * offset };
}

export function placeWindow(box, title, index) {
  if (index === 0) return;
  box.classList.add('window');
  const place = places.get(box.dataset.title) ?? firstPlace(index);
  places.set(box.dataset.title, place);
  box.style.left = `${place.left}px`;
  box.style.top = `${place.top}px`;
  title.addEventListener('pointerdown', (down) => {
    if (down.button !== 0) return;
    title.setPointerCapture(down.pointerId);
    const start = { ...place };
    const move = (event) => {
      place.left = Math.max(0, start.left + event.clientX - down.clientX);
      place.top = Math.max(0, start.top + event.clientY - down.clientY);
      box.style.left = `${place.left}px`;
      box.style.top = `${place.top}px`;
    };
    title.addEventListener('pointermove', move);
    title.addEventListener('pointerup', () => title.removeEventListener('pointermove', move), { once: true });
  });
}

// A window that takes the mouse (the sheet) is scaled to the room the page
// has beside the main panel, up to three times, in half steps; the plug-in's
// drawing stays as it draws it, and the mouse is read back in its pixels.
const largest = 3;
export function scaleToRoom(box, area, width, height, reserved = { width: 0, height: 0 }) {
  const place = places.get(box.dataset.title);
  if (!place) return;
  const roomWidth = window.innerWidth - place.left - 24 - reserved.width;
  const roomHeight = window.innerHeight * 0.75 - place.top - reserved.height;
  const fits = Math.min(roomWidth / Math.max(1, width), roomHeight / Math.max(1, height), largest);
  const scale = Math.max(1, Math.floor(fits * 2) / 2);
  box.dataset.scale = String(scale);
  if (scale === 1) return;
  area.style.transform = `scale(${scale})`;
  area.style.transformOrigin = '0 0';
  area.style.marginRight = `${(scale - 1) * width}px`;
  area.style.marginBottom = `${(scale - 1) * height}px`;
}
