// The entry of the stemmer-table codes that leave every word as it is.
// The real stemmers live in their own st_<language> modules.
#include "stemmers/stemmers.h"

namespace tesk {

bool stem_unchanged(SnowballEnv&) { return true; }

}  // namespace tesk
