#pragma once
// An audio source: a component that plays one clip through the runtime's mixer, with a volume,
// looping and a priority. Changing the volume or looping while it plays takes effect at once.
// A source stops when its object leaves the active hierarchy.

#include "engine/audio/AudioMixer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

namespace nf {

class AudioSource : public Cloneable<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    static void describe(ComponentType& type);

    std::shared_ptr<const AudioClip> clip() const { return clip_; }
    // Giving a playing source another clip stops it (the old sound must not run on under the new
    // name); the same clip again changes nothing.
    void setClip(std::shared_ptr<const AudioClip> clip);
    float volume() const { return volume_; }
    void setVolume(float volume);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    int priority() const { return priority_; }
    void setPriority(int priority) { priority_ = priority < 0 ? 0 : (priority > 256 ? 256 : priority); }
    bool playOnAwake() const { return playOnAwake_; }

    // Starts the clip from its beginning (restarting it when it already plays).
    void play();
    void stop();
    bool isPlaying() const;
    // How far into its clip the source plays, in seconds; 0 when it does not play.
    double time() const;
    // Plays a clip once beside whatever this source plays, at this source's volume times `scale`.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

    static constexpr std::string_view kTypeName = "AudioSource";

protected:
    void onEnable() override;
    void onDisable() override;

private:
    AudioMixer* mixer() const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    int priority_ = 128;
    bool playOnAwake_ = false;
    AudioMixer::VoiceId voice_ = 0;
};

} // namespace nf
