/*
 * Checks that the snow and cave-dust effects each build SYSTEM_COUNT particle systems, one per
 * numbered sprite, and that the dust uses its own textures and settings rather than the snowflake
 * ones. Before any effect is created, the fixture registers a green snowflake sprite and a red
 * dust sprite under every path that TexturePath yields.
 */
#include "level/SnowfallVfx.h"

#include "../GameTestSupport.h"

#include "graphics/TextureResource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
    class SnowfallVfxTest : public GameTestSupport::GameEngineTest
    {
    protected:
        void SetUp() override
        {
            GameEngineTest::SetUp();
            // Numbers run from 1 to SYSTEM_COUNT inclusive, which matches the one-based suffixes
            // the paths are expected to carry.
            for (int number = 1; number <= SnowfallVfx::SYSTEM_COUNT; ++number)
            {
                AddSprite(SnowfallVfx::TexturePath(SnowfallVfx::SNOWFLAKE_TEXTURE, number), GameTestSupport::GREEN);
                AddSprite(SnowfallVfx::TexturePath(SnowfallVfx::CAVE_DUST_TEXTURE, number), GameTestSupport::RED);
            }
        }

        // Returns the path the system's color texture was requested with. A system without a
        // texture gives an empty string, so it fails the path comparison instead of dereferencing
        // null.
        static std::string TextureOf(const ParticleSystem& aSystem)
        {
            const Vra::TextureResource* texture = aSystem.GetSettings().mySpriteData.myColorTexture;
            return texture ? texture->myRequestedPath : std::string();
        }
    };

    TEST_F(SnowfallVfxTest, SnowFallsAsFlakesAndTheCaveDustHasItsOwnSprites)
    {
        SnowfallVfx snow;
        snow.CreateSnow();
        SnowfallVfx dust;
        dust.CreateCaveParticles();
        // ASSERT stops the test here if fewer than six systems were built, before the loop indexes
        // into them.
        ASSERT_EQ(snow.GetSystems().size(), 6u);
        ASSERT_EQ(dust.GetSystems().size(), 6u);
        std::set<std::string> dustTextures;
        for (int index = 0; index < SnowfallVfx::SYSTEM_COUNT; ++index)
        {
            // Index 0 maps to suffix 001; for example, index 2 gives
            // sprites/S_VFX_SnowFlake_003.dds.
            EXPECT_EQ(TextureOf(snow.GetSystems()[index]), "sprites/S_VFX_SnowFlake_00" + std::to_string(index + 1) + ".dds");
            const std::string dustTexture = TextureOf(dust.GetSystems()[index]);
            EXPECT_EQ(dustTexture, "sprites/S_VFX_CaveDust_00" + std::to_string(index + 1) + ".dds");
            EXPECT_EQ(dustTexture.find("SnowFlake"), std::string::npos) << "it snows in the cave";
            dustTextures.insert(dustTexture);
        }
        // The set keeps only distinct paths, so a size of six means no two dust systems share a
        // sprite.
        EXPECT_EQ(dustTextures.size(), 6u) << "each dust system has its own sprite";

        // The dust keeps its own slow drift and tint.
        const ParticleEmitterSettings& first = dust.GetSystems()[0].GetSettings();
        EXPECT_FLOAT_EQ(first.mySpawnRate, 1.5f);
        EXPECT_FLOAT_EQ(first.myVelocity.x, -15.0f);
        EXPECT_FLOAT_EQ(first.myStartColor.r, 0.7f);
        EXPECT_FLOAT_EQ(first.myStartColor.b, 0.9f);
    }
}
