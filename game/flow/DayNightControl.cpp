#include "game/flow/DayNightControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/services/WaitForTime.h"

#include <algorithm>
#include <cmath>

namespace nightfold {

namespace {
using Bus = CallbackSystemExtension;

// Squared distance, so the limits it is compared with are squared too: 0.05 means about 0.22 units
// and 0.5 about 0.71.
float sq(nf::Vec2 a, nf::Vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Whether the arrow reached a mark (came within the square root of `sqRadius`) on its way from
// `from` to `to` this frame: where it stopped, or on the way when it stepped clean over the mark.
// A slow frame moves it farther than the narrow marks are wide. Leaving a mark it stood on at the
// frame's start is not reaching it again.
bool reached(nf::Vec2 from, nf::Vec2 to, nf::Vec2 mark, float sqRadius) {
    if (sq(to, mark) <= sqRadius)
        return true;
    if (sq(from, mark) <= sqRadius)
        return false;
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = dx * dx + dy * dy;
    if (length <= 0)
        return false;
    // Nearest point of the path to the mark, as a share of the way. From x = 0 to 10 with the mark
    // at 4, t is 40 / 100 = 0.4; the clamp keeps the point between the two ends.
    const float t = std::clamp(((mark.x - from.x) * dx + (mark.y - from.y) * dy) / length, 0.0f, 1.0f);
    return sq({from.x + dx * t, from.y + dy * t}, mark) <= sqRadius;
}
} // namespace

void DayNightControl::describe(nf::ComponentType& type) {
    type.field("_arrowTransform", &DayNightControl::_arrowTransform);
    type.field("_startPoint", &DayNightControl::_startPoint);
    type.field("_endPoint", &DayNightControl::_endPoint);
    type.field("sunLight", &DayNightControl::sunLight);
    type.field("_beforeNightStart", &DayNightControl::_beforeNightStart);
    type.field("_nightStartPoint", &DayNightControl::_nightStartPoint);
    type.field("_dayStartPoint", &DayNightControl::_dayStartPoint);
    type.field("nightTint", &DayNightControl::nightTint);
    type.field("nightTintStrength", &DayNightControl::nightTintStrength);
}

// An unset handle counts as the origin, so callers need no check of their own.
nf::Vec2 DayNightControl::at(const nf::Handle<nf::ui::RectTransform>& rect) {
    return rect ? rect->anchoredPosition() : nf::Vec2{};
}

nf::Vec2 DayNightControl::ArrowPosition() const {
    return at(_arrowTransform);
}

float DayNightControl::SecondsToNightfall() const {
    return _speed > 0 ? (at(_nightStartPoint).x - ArrowPosition().x) / _speed : -1;
}

void DayNightControl::awake() {
    _newIntensity = sunLight ? sunLight->intensity() : 1.0f;
}

void DayNightControl::start() {
    _lengthDay = at(_endPoint).x - at(_startPoint).x;
    _lengthNight = std::sqrt(sq(at(_nightStartPoint), at(_dayStartPoint)));
    LoadArrowPosition();
}

void DayNightControl::update() {
    ArrowMoving();
    HandleDayNight();
    PlaySoundAndSaveDataToFile();
}

void DayNightControl::ArrowMoving() {
    // Both ends are reset first, so a frame in which the arrow stays put leaves no old path for
    // the marks to test.
    frameFrom_ = frameTo_ = ArrowPosition();
    // Holds the arrow while the bar has no positive length, as before start() has measured it.
    if (!(_temp < _lengthDay) || !_arrowTransform)
        return;
    deltaDistance = time().deltaTime() * _speed;
    const nf::Vec2 from = at(_arrowTransform), to = at(_endPoint);
    const float d = std::sqrt(sq(from, to));
    nf::Vec2 next = to;
    // The last step lands exactly on the end instead of passing it. Otherwise the arrow covers a
    // share of the rest: a step of 0.1 with 0.4 to go gives k = 0.25.
    if (d > deltaDistance && d > 0) {
        const float k = deltaDistance / d;
        next = {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
    }
    _arrowTransform->setAnchoredPosition(next);
    frameTo_ = next;
    // reached() is true in each frame that ends inside the circle, so isNewDay lets the count rise
    // once per pass; the end of the bar clears it.
    if (reached(from, next, at(_dayStartPoint), 0.05f) && !isNewDay) {
        isNewDay = true;
        DataHolder::AddPlayerDayCounting(1);
    }
    // Within about 0.14 units of the end the arrow wraps. HandleDayNight() then sees the start
    // point in this same frame, while frameTo_ still holds the end of the path.
    if (sq(next, to) <= 0.02f) {
        isNewDay = false;
        _arrowTransform->setAnchoredPosition(at(_startPoint));
        _temp = 0;
        Bus::PostEvent(this, EventID::OnNewDay);
    }
}

void DayNightControl::HandleDayNight() {
    const float x = ArrowPosition().x;
    const bool day = x < at(_nightStartPoint).x || x >= at(_dayStartPoint).x;
    if (day) {
        _newIntensity = 1;
        isDay_ = true;
        Bus::PostEvent(this, EventID::OnDayMode);
        isLoadedBeasts = false;
    } else {
        _newIntensity = 0.5f;
        isDay_ = false;
        Bus::PostEvent(this, EventID::OnNightMode);
        if (!isLoadedBeasts) {
            isLoadedBeasts = true;
            nightShiftTime_ = _lengthNight / _speed;
            startRoutine(WaitToLoadBeast());
        }
    }
    if (nf::Light2D* sun = sunLight.get()) {
        const float t = std::min(1.0f, 2.0f * time().deltaTime());
        sun->setIntensity(sun->intensity() + (_newIntensity - sun->intensity()) * t);
        sun->setColor(NightTintedLight(sun->intensity()));
    }
}

// The world is drawn multiplied by the light's colour times its intensity. As the intensity falls
// from day (1) to night (0.5) the product moves from white toward the night tint, so night reads
// blue and dim rather than grey: the colour is that product divided by the intensity.
nf::Color DayNightControl::NightTintedLight(float intensity) const {
    if (!(intensity > 0))
        return {1, 1, 1, 1};
    const float night = std::clamp((1 - intensity) / 0.5f, 0.0f, 1.0f) * nightTintStrength;
    const auto channel = [&](float tint) { return (1 + (tint - 1) * night) / intensity; };
    return {channel(nightTint.r), channel(nightTint.g), channel(nightTint.b), 1};
}

nf::Routine DayNightControl::WaitToLoadBeast() {
    co_await WaitForTime::FourSeconds();
    Bus::PostEvent(this, EventID::OnLoadBeast, Payload(nightShiftTime_));
}

void DayNightControl::PlaySoundAndSaveDataToFile() {
    AudioManager* audio = AudioManager::Instance();
    if (reached(frameFrom_, frameTo_, at(_dayStartPoint), 0.5f)) {
        if (audio)
            audio->PlayNamedSound(SoundType::MorningStart10);
        SaveDataPlayerToFile();
    }
    if (reached(frameFrom_, frameTo_, at(_beforeNightStart), 0.5f))
        SaveDataPlayerToFile();
    if (reached(frameFrom_, frameTo_, at(_nightStartPoint), 0.05f) && audio)
        audio->PlayNamedSound(SoundType::NighStart11);
}

void DayNightControl::SaveDataPlayerToFile() {
    // The saved animal list is rebuilt from the animals on the farm at this moment.
    if (auto list = DataHolder::LoadPlayerAnimal())
        list->Clear();
    // Each active animal adds one to the list, and a tag with no animal data is skipped. Without
    // the clearing above, every save would add the herd again.
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance())
        for (const AnimalPoolInfo* record : pools->GetActiveAnimalItemFromPool())
            if (auto animal = DataHolder::GetAnimalAtTagType(record->animalTagType))
                DataHolder::AddPlayerAnimal(*animal, 1);
    DataHolder::SaveDataPlayer();
    ++saves_;
}

void DayNightControl::SaveArrowPosition() {
    const nf::Vec2 arrow = ArrowPosition();
    // Only the stored place is snapped; the arrow on screen stays. With marks at 90, 100 and 160,
    // an arrow at 50 is kept, 95 is stored as 100, and 170 as the start of the bar.
    nf::Vec2 keep = arrow;
    if (arrow.x > at(_beforeNightStart).x && arrow.x < at(_dayStartPoint).x)
        keep = at(_nightStartPoint); // evening or night: that night comes again
    else if (arrow.x >= at(_dayStartPoint).x)
        keep = at(_startPoint); // after the morning mark: a fresh pass of the bar
    positionX = keep.x;
    positionY = keep.y;
    nf::Settings& settings = runtime().settings();
    settings.setFloat(xKey, positionX);
    settings.setFloat(yKey, positionY);
    // The app may never come back from a focus loss: the position must be on disk now.
    settings.save();
}

void DayNightControl::LoadArrowPosition() {
    nf::Settings& settings = runtime().settings();
    if (!_arrowTransform)
        return;
    // Both keys are written together, so finding the x key stands for both.
    if (settings.hasKey(xKey)) {
        positionX = settings.getFloat(xKey);
        positionY = settings.getFloat(yKey);
        playerArrowPosition = {positionX, positionY};
        _arrowTransform->setAnchoredPosition(playerArrowPosition);
    } else {
        _arrowTransform->setAnchoredPosition(at(_startPoint));
    }
}

void DayNightControl::saveMoment() {
    SaveArrowPosition();
    // At night only the arrow is stored and the farm keeps its last save. isDay_ is also false
    // until the first HandleDayNight(), so a focus loss before that does not write the farm.
    if (isDay_)
        SaveDataPlayerToFile();
}

void DayNightControl::onApplicationFocus(bool focused) {
    if (!focused)
        saveMoment();
}

void DayNightControl::onApplicationPause(bool) {
    saveMoment();
}

} // namespace nightfold
