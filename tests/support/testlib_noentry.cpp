// A library with none of the entry names, for the tests of libraries loaded
// by name.
extern "C" __attribute__((visibility("default"))) int kvdraft_not_an_entry() { return 0; }
