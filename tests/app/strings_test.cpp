#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Cli.h"

namespace {

TEST(Strings, EveryTextIsARowWithItsKeyAndEachLanguagesText) {
    const std::string story = std::string(COMICSTAGE_SOURCE_DIR) + "/tests/stories/languages";
    const char* argv[] = {"comicstage", "strings", story.c_str()};
    std::ostringstream out, err;
    ASSERT_EQ(App::Main(3, argv, out, err), 0) << err.str();
    EXPECT_EQ(
        out.str(),
        "file\tpointer\tkey\ten\tfr\n"
        "scenes/main.json\t/objects/0/children/0/components/0/text\tgreeting\tHello\tBonjour\n"
        "scenes/main.json\t/objects/0/children/1/components/0/text\tonly.en\tOnly in "
        "English\t\n");
}

}  // namespace
