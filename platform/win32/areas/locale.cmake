# Locale information and number, date and time formatting for the English
# and Hungarian locales.
list(APPEND WIN32_SOURCES src/locale.cpp src/locale_data.cpp src/locale_number.cpp src/locale_datetime.cpp)
list(APPEND WIN32_TESTS tests/locale_test.cpp)
