// A slider in every mixer row, as artists know from other mixers: a drag
// selects the row (as a click on it does) and drags the panel's own
// "intensity", through the same typed actions; the row's % shows the value.
export const rowSliderWidth = 80;

// The mixer's intensity: the shown (or ghosted, before a row is selected)
// "intensity" of the panel the list is on.
export function mixerIntensity(panel) {
  return panel.controls.find((control) => control.label === 'intensity' && control.state !== 'hidden' &&
    control.kind === 'UnboundSlideControl');
}

// value: the row's intensity in percent; onPress(event) as the drag begins.
export function rowSlider(intensity, value, onPress, onValue) {
  const range = document.createElement('input');
  range.type = 'range';
  range.className = 'rowSlider';
  range.min = intensity.min ?? 0;
  range.max = intensity.max ?? 100;
  range.step = 1;
  range.value = Number.isFinite(value) ? value : 0;
  range.setAttribute('aria-label', 'intensity');
  range.addEventListener('pointerdown', (event) => {
    // The row's own click is this press: it is not sent twice.
    event.stopPropagation();
    onPress(event);
  });
  range.addEventListener('input', () => onValue(Number(range.value)));
  return range;
}
