#pragma once
// A keyboard tool for making images: Q and E step through the numbered resource objects and show
// one at a fixed spot, C captures a centred rectangle of the screen into <data folder>/Sprites/
// <number>.png, S steps the number and captures the whole screen into a time-stamped file.
#include <cstdint>
#include <ctime>
#include <map>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class ScreenShotSystem : public engine::Component {
public:
    FL_COMPONENT(ScreenShotSystem)

    engine::Text* debugText = nullptr;
    std::string dataPath = "Magics/";
    int32_t curNum = 1;
    engine::Vector2 screenShotSize{128, 128};

    // Starts the centred capture; it is taken at the end of the frame.
    void CaptureScreen();

    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // The instance on display, or nullptr.
    engine::GameObject* shownObject() const;

private:
    void ShowObject();
    engine::Routine CaptureRoutine(int32_t w, int32_t h);
    engine::Routine CaptureWholeScreenRoutine(std::string path);
    // The loaded resource of a path, read once per scene; nullptr (logged) when there is none.
    engine::GameObject* LoadResource(const std::string& path);

    engine::GameObject* curShowObj = nullptr;
    std::map<std::string, engine::GameObject*> loadedResources;
};

// "Assets/Sprites/ScreenShots/" + year-month-day-hourminutesecond + ".png", each number in plain
// decimal (2024-3-5-937.png for 5 March 2024, 09:03:07).
std::string ScreenShotFileName(const std::tm& localTime);
