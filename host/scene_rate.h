// The scene's frame rate from the host's scene info: 0 where the host withheld the table.
#pragma once

double sceneFramesPerSecond();
