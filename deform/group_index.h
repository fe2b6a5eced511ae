// The instance's groups by name, so that each key and slot standing for a
// group finds it in constant time rather than by a walk over the group
// list: the answer is findGroup's from the first group (the first group of
// that name longer than one character), numbered in list order.
#pragma once

class MorphGroup;

class GroupIndex {
public:
  GroupIndex() = default;
  virtual ~GroupIndex();
  GroupIndex(const GroupIndex &) = delete;
  GroupIndex &operator=(const GroupIndex &) = delete;

  // Indexes the groups after head (null: none).
  void build(MorphGroup *head);
  // The number of the group the name stands for, or -1.
  int find(const char *name) const;
  int count() const { return count_; }
  MorphGroup *group(int number) const { return groups_[number]; }

private:
  void reserve(int count);
  void insert(int number);

  MorphGroup **groups_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
  int *table_ = nullptr; // group number + 1 per entry, 0 empty
  unsigned int mask_ = 0;
};
