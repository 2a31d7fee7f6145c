/*
 * Starts the process-wide engine before each test body and shuts it down afterwards, with logging
 * quiet in between.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/scene.h"

// A fresh headless engine and an empty scene per test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        auto backend = std::make_unique<engine::HeadlessBackend>();
        // Taken before the move: ownership goes to the engine, so this pointer only observes and
        // must not be used after Shutdown.
        backend_ = backend.get();
        engine::Engine::Get().Init(std::move(backend));
    }
    void TearDown() override {
        engine::Engine::Get().Shutdown();
        engine::Log::SetQuiet(false);
    }
    void Frames(int n) { engine::Engine::Get().RunFrames(n); }
    engine::HeadlessBackend* backend_ = nullptr;
};
