// Compiled with one folder's include paths and one header that folder may
// not use: the build must fail to find the header.
#include PROBE_HEADER
