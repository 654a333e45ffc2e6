// One application object for every test of the graph.

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the QApplication before the first test and destroys it after the last, drawing offscreen
// unless the environment names a platform.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // QApplication keeps a reference to argc and uses argv throughout its life, so both are
    // members declared before app_.
    int argc_ = 1;
    char name_[16] = "test_graph";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// GoogleTest owns and deletes the environment.
[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
