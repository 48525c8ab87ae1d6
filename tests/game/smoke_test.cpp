// Placeholder until the rule tests land.
#include "game/game.h"

#include <gtest/gtest.h>

TEST(Smoke, DealsAGame) {
    setenv("XDG_CONFIG_HOME", "/tmp/orvane-smoke", 1);
    CDeck deck;
    CGame game(&deck);
    EXPECT_EQ(game.m_tableau[0].GetCount(), 7);
}
