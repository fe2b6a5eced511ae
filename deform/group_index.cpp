// Open addressing over the groups' names, rebuilt for every frame's plan.
#include "deform/group_index.h"

#include <cstring>

#include "model/morph_group.h"

namespace {

// FNV-1a over the name's bytes up to its first NUL: the bytes findGroup's
// comparison looks at.
unsigned int hashOf(const char *name) {
  unsigned int hash = 2166136261u;
  for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c; ++c)
    hash = (hash ^ *c) * 16777619u;
  return hash;
}

// The text findGroup compares, or null for a group it never finds.
const char *findableName(const MorphGroup *group) {
  return group->name().length() > 1 ? group->name().c_str() : nullptr;
}

} // namespace

GroupIndex::~GroupIndex() {
  delete[] groups_;
  delete[] table_;
}

void GroupIndex::reserve(int count) {
  if (count <= capacity_)
    return;
  delete[] groups_;
  delete[] table_;
  capacity_ = count;
  groups_ = new MorphGroup *[capacity_];
  unsigned int size = 2;
  while (size < 2u * static_cast<unsigned int>(capacity_))
    size *= 2;
  mask_ = size - 1;
  table_ = new int[size];
}

void GroupIndex::build(MorphGroup *head) {
  int count = head ? head->count() : 0;
  reserve(count);
  count_ = 0;
  if (table_)
    std::memset(table_, 0, sizeof(int) * (mask_ + 1));
  for (MorphGroup *group = head ? head->nextGroup() : nullptr; group && count_ < count;
       group = group->nextGroup()) {
    groups_[count_] = group;
    insert(count_++);
  }
}

// A later group of the same name stays out of the table: the first one wins.
void GroupIndex::insert(int number) {
  const char *name = findableName(groups_[number]);
  if (!name || find(name) >= 0)
    return;
  unsigned int entry = hashOf(name) & mask_;
  while (table_[entry] != 0)
    entry = (entry + 1) & mask_;
  table_[entry] = number + 1;
}

int GroupIndex::find(const char *name) const {
  if (!name || !table_)
    return -1;
  for (unsigned int entry = hashOf(name) & mask_; table_[entry] != 0; entry = (entry + 1) & mask_) {
    const char *held = findableName(groups_[table_[entry] - 1]);
    if (std::strcmp(held, name) == 0)
      return table_[entry] - 1;
  }
  return -1;
}
