// GNUstep's headers ask for the blocks runtime under this name when blocks are enabled;
// Debian's libblocksruntime-dev installs it as <Block.h>.
#include <Block.h>
