/*
 * Registers a global test environment that creates the one QApplication before the first test runs
 * and deletes it after the last, since widgets cannot be built without it.
 */
#include <QApplication>
#include <gtest/gtest.h>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = new QApplication(argc_, argv_); }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    // QApplication keeps a reference to argc and needs argv for its whole life, so both live in
    // the environment.
    int argc_ = 1;
    char name_[16] = "test_toolpanel";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
