// What the page draws a control as: the dump names it in `category`; a dump
// from a host that does not yet is read from the control's kind.
const categoryOfKindTable = {
  number: ['NumControl', 'FloatControl', 'DistControl', 'PercentControl', 'AngleControl'],
  slider: ['MiniSliderControl', 'SliderControl', 'UnboundSlideControl', 'HSliderControl',
    'VSliderControl'],
  text: ['EditControl', 'StringControl'],
  item: ['LWPickListControl', 'LWListControl', 'ItemControl'],
  list: ['MultiListBoxControl', 'ListBoxControl'],
};
const categoryByKind = new Map(Object.entries(categoryOfKindTable)
  .flatMap(([category, kinds]) => kinds.map((kind) => [kind, category])));

export function categoryOfKind(kind) {
  return categoryByKind.get(kind) ?? 'other';
}

export function categoryOf(control) {
  return control.category ?? categoryOfKind(control.kind);
}
