// The persistence server: holds the keyed objects registered with it so
// that they outlive the processes that made them.
#include <halmek/keyed.h>

int main() { return SysRunPersistServer(); }
