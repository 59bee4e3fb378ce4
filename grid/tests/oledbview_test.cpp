#include <gtest/gtest.h>
#include <matrel/oledbview.h>
#include <matrel/oledbwnd.h>
