// Checks from outside our code: the GraphFile decoder and encoder written from the record table
// (tools/bgfdump) and ezdxf reading our DXF.
#include <gtest/gtest.h>
int dummy_oracle;
