// The one text buffer that all list cells are answered in: a returned text is valid until the next
// cell request.
#include "panel/list_cell.h"

#include "model/text_string.h"

namespace {

TextString &cellText() {
  static TextString text;
  return text;
}

} // namespace

char *setCell(const char *text) {
  cellText() = text;
  return const_cast<char *>(cellText().c_str());
}

char *setCell(int number) {
  cellText() = TextString(number);
  return const_cast<char *>(cellText().c_str());
}
