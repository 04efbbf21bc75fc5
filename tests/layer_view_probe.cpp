// Compiled against a layer's include view by the tests: it includes the play
// layer, which the play layer's view shows and the game data layer's does
// not, so that a wrong include is seen to fail the build.
#include "play/round.h"
