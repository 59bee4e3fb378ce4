// What the test plug-in records, read by the tests through TestPluginState.
#pragma once

#include <string>

struct TestPluginStateRecord {
    int inits = 0;
    int cleanups = 0;
    int calls[16] = {};
    int observerCalls = 0;
    std::string lastPluginMessage;
    int lastPhase = 0;
    int addAnswers[3] = {-1, -1, -1};
};
