#pragma once
// The day/night clock. An arrow runs along a bar on the HUD at a constant speed; one stretch of
// the bar is night. The arrow's place decides day or night (posted every frame), dims the sun,
// raises the day count at the morning mark, ends the day at the end of the bar, asks for the
// night's beasts 4 s into each night, and marks the moments the farm is saved: the morning and
// evening marks, and focus loss or a pause while it is day. The arrow's place is kept in the
// settings store, snapped back to the start of the night or of the bar.

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class DayNightControl : public nf::Cloneable<DayNightControl> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "DayNightControl";

    // ---- set in the scene
    nf::Handle<nf::ui::RectTransform> _arrowTransform, _startPoint, _endPoint;
    nf::Handle<nf::Light2D> sunLight;
    nf::Handle<nf::ui::RectTransform> _beforeNightStart, _nightStartPoint, _dayStartPoint;
    // The world's colour at full night is white blended this far toward the night tint (the art
    // sheet's #3A4B8C): a blue, dim night in which the farm still reads.
    nf::Color nightTint{0.227f, 0.294f, 0.549f, 1};
    float nightTintStrength = 0.75f;

    static inline const std::string xKey = "x";
    static inline const std::string yKey = "y";
    static constexpr float kSpeed = 5;

    void ArrowMoving();
    void HandleDayNight();
    void PlaySoundAndSaveDataToFile();
    void SaveDataPlayerToFile();
    void SaveArrowPosition();
    void LoadArrowPosition();

    bool isDay() const { return isDay_; }
    float nightShiftTime() const { return nightShiftTime_; }
    // Seconds of clock until the arrow reaches the night's mark; negative once it is past it in
    // this pass of the bar.
    float SecondsToNightfall() const;
    float lengthDay() const { return _lengthDay; }
    float lengthNight() const { return _lengthNight; }
    nf::Vec2 ArrowPosition() const;
    // How many times the farm was written by this clock in this run (for the snapshot and tests).
    int SaveCount() const { return saves_; }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;

private:
    nf::Routine WaitToLoadBeast();
    void saveMoment();
    static nf::Vec2 at(const nf::Handle<nf::ui::RectTransform>& rect);
    nf::Color NightTintedLight(float intensity) const;

    float deltaDistance = 0;
    // This frame's way of the arrow, before a wrap to the start: the marks test all of it.
    nf::Vec2 frameFrom_{}, frameTo_{};
    float _speed = kSpeed;
    float _newIntensity = 1;
    float _lengthDay = 0;
    float _lengthNight = 0;
    float _temp = 0;
    bool isLoadedBeasts = false;
    bool isDay_ = false;
    bool isNewDay = false;
    float positionX = 0, positionY = 0;
    float nightShiftTime_ = 0;
    nf::Vec2 playerArrowPosition{};
    int saves_ = 0;
};

} // namespace nightfold
