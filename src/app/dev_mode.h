#pragma once

// Whether the game runs with the developer tools shown (`frontline --dev`).
struct DevMode {
    static inline bool enabled = false;
};
