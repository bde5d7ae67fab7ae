/*
 * Passes the command line and the self-test function to VantropeMain::main and returns its result.
 */
#include "selftest/SelfTest.h"
#include "shell/VantropeMain.h"

int main(int argc, char **argv)
{
    return VantropeMain::main(argc, argv, SelfTest::run);
}
