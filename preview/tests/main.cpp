#include <gtest/gtest.h>

// No Qt application here: in the host the engine creates it on its first start.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
