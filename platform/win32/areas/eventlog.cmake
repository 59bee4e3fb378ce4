# Event sources over syslog, when the installation asks for them.
list(APPEND WIN32_SOURCES src/eventlog.cpp)
