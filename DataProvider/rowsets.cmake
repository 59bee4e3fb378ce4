# The session side of the provider: sessions, commands, rowsets, views,
# accessors, the columns rowset and the schema rowsets, with their tests.
list(APPEND VOGPROVIDER_SOURCES
  src/accessor.cpp
  src/columnsrowset.cpp
  src/command.cpp
  src/rowset.cpp
  src/rowsetbase.cpp
  src/rowsetfetch.cpp
  src/rowsetprops.cpp
  src/schemarowset.cpp
  src/schemarowsetcatalog.cpp
  src/session.cpp
  src/view.cpp)
list(APPEND VOGPROVIDER_TESTS
  tests/rowsets_fixture.cpp
  tests/rowset_consumer_test.cpp
  tests/view_consumer_test.cpp
  tests/command_consumer_test.cpp
  tests/schema_rowsets_test.cpp
  tests/session_consumer_test.cpp
  tests/demo_exchange_test.cpp)
