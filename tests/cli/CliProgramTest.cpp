// Runs the built tavora-cli on fixtures and compares what it prints.
#include <gtest/gtest.h>
