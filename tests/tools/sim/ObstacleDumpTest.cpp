// The dump shows the monsters (cell and the colour that kills each one), and one move turns
// every monster's colour once.
#include "SimHarness.h"

using namespace simtest;

TEST(SimObstacles, DumpListsMonstersAndTheirColourTurnsOncePerMove) {
    SimResult r = runSim({"--level-file", fixture("monster.tmx"), "--seed", "5"},
                         "dump\nswipe 4 9 left\nsettle\ndump\nsettle\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u) << r.out;
    int colours[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        rapidjson::Document d = parse(r.lines[i]);
        ASSERT_TRUE(d.HasMember("monsters"));
        const auto& list = d["monsters"];
        ASSERT_EQ(list.Size(), 1u);
        EXPECT_EQ(list[0]["col"].GetInt(), 5);
        EXPECT_EQ(list[0]["row"].GetInt(), 9);
        colours[i] = list[0]["colour"].GetInt();
        EXPECT_GE(colours[i], 1);
        EXPECT_LE(colours[i], 5);
    }
    EXPECT_EQ(colours[1], colours[0] % 5 + 1) << "the move gave the monster its next colour";
    EXPECT_EQ(colours[2], colours[1]) << "waiting is no move";
}
