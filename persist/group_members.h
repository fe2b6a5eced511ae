// Members of a group are read or copied into a temporary list first, then
// moved into the group.
#pragma once

class MixerSlot;
class MorphGroup;

// Moves every slot after the temporary head into the group, in order, then
// destroys the head. Without slots the group keeps no member list.
void moveIntoGroup(MorphGroup *group, MixerSlot *temporaryHead);
