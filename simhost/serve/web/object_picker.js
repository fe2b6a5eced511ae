// The page's object picker: which object of the scene the panel serves.
// Choosing one that carries Kova moves the panel to it; choosing one that
// does not applies Kova to it first (after asking), as adding the
// displacement in the host does. The page then loads again, so its panels,
// mesh, undo history and script all start from that object.

function optionText(object) {
  return object.kova ? object.name : `${object.name} (apply Kova)`;
}

// `after`: the element the picker follows; `listObjects` answers
// /api/objects; `choose(name, apply)` asks the server to move the panel.
export async function setUpObjectPicker({ after, listObjects, choose, showError }) {
  const objects = (await listObjects()).filter((object) => object.mesh);
  if (objects.length < 2) return;
  const picker = document.createElement('select');
  picker.id = 'objectPicker';
  picker.title = 'The object whose Kova panel is shown; an object without Kova gets it applied';
  picker.setAttribute('aria-label', 'Object');
  for (const object of objects) {
    const option = new Option(optionText(object), object.name, object.current, object.current);
    picker.append(option);
  }
  after.after(picker);
  const current = () => objects.find((object) => object.current)?.name;
  picker.addEventListener('change', async () => {
    const object = objects.find((candidate) => candidate.name === picker.value);
    if (!object) return;
    const apply = !object.kova;
    if (apply && !window.confirm(`Apply Kova to "${object.name}"? The next save writes it into the scene.`)) {
      picker.value = current();
      return;
    }
    try {
      await choose(object.name, apply);
      window.location.reload();
    } catch (error) {
      picker.value = current();
      showError(String(error.message || error));
    }
  });
}
