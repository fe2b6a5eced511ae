// The missing-channel message of a slider drag is shown once; any other
// action of the block lets it be shown again.
#pragma once

void resetSetKeyNotice();
