#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "game/follow/follow.h"
#include "game/graphics/sparking.h"
#include "game/handling/handling.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

struct Particles : ::testing::Test {
    void SetUp() override { InitialiseParticleSystem(); }
    static i32 live() {
        i32 n = 0;
        for (const Particle_Record& p : particle)
            n += p.life > 0;
        return n;
    }
    static Particle_Record* smoke_at(i32 x) {
        const Vector at = {x, 0, 0, 0};
        Particle_Record* p = &particle[RequestParticle()];
        Smoke(&at, p, 100, 10, 20, 0, 0x10000, 0x10000, 0x10000, 0x10000, 0x10000, 0x10000, 0, 0, 0,
              1);
        return p;
    }
};

// A full pool never refuses: the 101st request restarts the particle of the top entry and the
// following ones take over live particles further down, while the pool still counts none free.
TEST_F(Particles, AFullPoolTakesOverLiveParticles) {
    std::set<i32> given;
    for (i32 k = 0; k < MAX_PARTICLES; k++)
        given.insert(smoke_at(k) - particle);
    EXPECT_EQ(given.size(), (size_t)MAX_PARTICLES);
    EXPECT_EQ(particle_stack_top, -1);
    for (i32 entry : {99, 98, 97}) {
        EXPECT_EQ(RequestParticle(), ParticleAvailabilityList[entry]);
        EXPECT_EQ(particle_stack_top, -1);
    }
    // After deaths the free count is exact: every freed particle is handed out once, and the
    // live ones never are.
    std::set<i32> freed;
    for (i32 i : {5, 17, 60}) {
        particle[i].life = 0;
        FreeParticle(i);
        freed.insert(i);
    }
    EXPECT_EQ(particle_stack_top + 1, 3);
    std::set<i32> again;
    for (i32 k = 0; k < 3; k++)
        again.insert(RequestParticle());
    EXPECT_EQ(again, freed);
    EXPECT_EQ(particle_stack_top, -1);
    // Freeing one twice frees it once.
    FreeParticle(5);
    FreeParticle(5);
    EXPECT_EQ(particle_stack_top, 0);
}

// A freed particle is the next one handed out, and the two lists stay each other's inverse.
TEST_F(Particles, FreeingPutsTheIndexOnTop) {
    std::vector<i32> taken;
    for (i32 k = 0; k < 10; k++)
        taken.push_back(RequestParticle());
    FreeParticle(taken[3]);
    EXPECT_EQ(RequestParticle(), taken[3]);
    FreeParticle(taken[7]);
    FreeParticle(taken[1]);
    EXPECT_EQ(RequestParticle(), taken[1]);
    EXPECT_EQ(RequestParticle(), taken[7]);
    for (i32 i = 0; i < MAX_PARTICLES; i++)
        EXPECT_EQ(ParticleAvailabilityList[ParticlePositionList[i]], i);
}

TEST_F(Particles, ParticlesDieAfterTheirLifeAndAreFreed) {
    smoke_at(0);
    Particle_Record* steam = &particle[RequestParticle()];
    const Vector at = {0, 0, 0, 0}, still = {};
    Steam(&at, &still, steam, 100, 10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2);
    const i32 top = particle_stack_top;
    for (i32 t = 1; t < 32; t++)
        UpdateParticles();
    EXPECT_EQ(live(), 2);
    UpdateParticles();
    EXPECT_EQ(live(), 1); // smoke lives 32 ticks
    EXPECT_EQ(particle_stack_top, top + 1);
    for (i32 t = 0; t < 32; t++)
        UpdateParticles();
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(steam->position.vy, 63 * 16);
}

// Sizes grow by half the growth argument a tick up to the limit; a start above the limit
// drops to it at the first tick.
TEST_F(Particles, SizeGrowsToItsLimit) {
    const struct {
        i32 max_size, size, growth;
        std::vector<i32> sizes;
    } cases[] = {
        {100, 10, 40, {30, 50, 70, 90, 110, 100, 100}},
        {100, 300, 40, {100, 100}},
        {100, 10, 41, {30, 50}},
        {100, 10, -41, {-10, -30}},
    };
    for (const auto& c : cases) {
        InitialiseParticleSystem();
        Particle_Record* p = &particle[RequestParticle()];
        const Vector at = {};
        Fire(&at, p, c.max_size, c.size, c.growth, 0, 0x20000, 0x20000, 0x20000, 0x20000, 0x20000,
             0x20000, 0, 0, 0, 2);
        EXPECT_EQ(p->size, c.size);
        std::vector<i32> sizes;
        for (size_t t = 0; t < c.sizes.size(); t++) {
            UpdateParticles();
            sizes.push_back(p->size);
        }
        EXPECT_EQ(sizes, c.sizes) << c.size << " " << c.growth;
    }
}

// A spark's shade falls from 255 to 14 in ten ticks and then stays; it rises by its own
// velocity, which loses 2 a tick.
TEST_F(Particles, ASparkFadesInTenTicksAndFalls) {
    const Vector at = {1000, 200, -500, 0}, vel = {4096 * 40, 0, -4096 * 8, 0};
    Particle_Record* p = &particle[RequestParticle()];
    Sparks(&at, &vel, p, 25, 50, -1, 0, 0xFF000, 0xFF000, 0xFF000, 0xE000, 0xE000, 0xE000, -98713,
           -98713, -98713, 1);
    EXPECT_EQ(p->position.vx, 1000 - 40);
    EXPECT_EQ(p->position.vy, 300);
    EXPECT_EQ(p->position.vz, -500 + 8);
    EXPECT_EQ(p->frames, nullptr);
    EXPECT_GE(p->velocity[0], 40 - 8);
    EXPECT_LE(p->velocity[0], 40 + 7);
    std::vector<i32> shade;
    i32 vy = p->velocity[1], y = p->position.vy;
    for (i32 t = 0; t < 12; t++) {
        UpdateParticles();
        shade.push_back(p->quad[buffer_num & 1].r0);
        vy -= 2;
        y += vy / 2;
    }
    EXPECT_EQ(shade.front(), (0xFF000 - 98713) >> 12);
    EXPECT_EQ(shade[9], 14);
    EXPECT_EQ(shade[10], 14);
    EXPECT_EQ(shade[11], 14);
    EXPECT_EQ(p->position.vy, y);
}

// Sparks of a car scraping along on a face: three on a side, two on the roof, none on an end,
// and none at all when slow or on a loose surface.
struct Scraping : Particles {
    void SetUp() override {
        Particles::SetUp();
        saved_ = strip_data;
        strip_data = (u8*)cell_;
        cell_[0] = {0, 0, {0, 4096, 0}, {0, 4096, 0}};
        car_fd[0] = {};
        for (i32 k = 0; k < 8; k++)
            corner_fd[k].position = {100 * k, 1000 + k, -100 * k, 0};
        car_handling[0] = {};
        car_handling[0].speed = 51;
    }
    void TearDown() override {
        strip_data = saved_;
        car_handling[0] = {};
    }
    Strip_Cell cell_[1];
    u8* saved_ = nullptr;
};

TEST_F(Scraping, SparksStandAtTheCornersOfTheFace) {
    const struct {
        i32 face, speed, surface;
        std::vector<i32> heights; // the sparks' start heights (100 above the point)
    } cases[] = {
        {0, 51, 0, {1000 - 100 + 100, 1001 - 100 + 100, (1004 + 1005) / 2 - 100 + 100}},
        {1, 51, 0, {1002 + 100, 1003 + 100, (1006 + 1007) / 2 - 100 + 100}},
        {4, 51, 0, {(1004 + 1005) / 2, (1006 + 1007) / 2}},
        {2, 51, 0, {}},
        {3, 51, 0, {}},
        {0, 50, 0, {}},
        {0, 51, 1, {}},
    };
    for (const auto& c : cases) {
        InitialiseParticleSystem();
        car_handling[0].speed = c.speed;
        cell_[0].surface = (u8)(c.surface << 1);
        Sparking(c.face, 0);
        std::vector<i32> heights;
        for (i32 e = 99; e > particle_stack_top; e--)
            heights.push_back(particle[ParticleAvailabilityList[e]].position.vy);
        EXPECT_EQ(heights, c.heights) << "face " << c.face << " speed " << c.speed;
    }
}

} // namespace
