// The one text buffer that all list cells are answered in: a returned text
// is valid until the next cell request.
#pragma once

char *setCell(const char *text);
char *setCell(int number);
