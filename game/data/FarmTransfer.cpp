/*
 * Keeps the program's one host and one receiver, and turns each arrival into a Delivery that fills
 * just the fields its kind uses. The arrival calls end in deliver, which runs the receiver before
 * it returns; nothing is queued for a receiver set later.
 */
#include "game/data/FarmTransfer.h"

#include "engine/core/Log.h"

namespace nightfold {

namespace {

// Made on the first call, so it exists whenever SetHost or Host runs, even during start-up.
FarmHost& host() {
    static FarmHost h;
    return h;
}

FarmTransfer::Receiver& receiver() {
    static FarmTransfer::Receiver r;
    return r;
}

} // namespace

void FarmTransfer::SetHost(FarmHost h) {
    host() = std::move(h);
}

const FarmHost& FarmTransfer::Host() {
    return host();
}

void FarmTransfer::SetReceiver(Receiver r) {
    receiver() = std::move(r);
}

// Without a receiver just a lost farm is logged; a copy's result or a change of keeping is dropped
// silently.
void FarmTransfer::deliver(const Delivery& delivery) {
    // A copy: the receiver may replace itself (the game restarting on an imported farm).
    if (Receiver r = receiver())
        r(delivery);
    else if (delivery.kind == Delivery::Kind::File || delivery.kind == Delivery::Kind::Code)
        nf::log::info("a farm arrived before the game could take it; it is left alone");
}

void FarmTransfer::FileArrived(const std::filesystem::path& file) {
    Delivery d;
    d.kind = Delivery::Kind::File;
    d.file = file;
    deliver(d);
}

void FarmTransfer::CodeArrived(std::string code) {
    Delivery d;
    d.kind = Delivery::Kind::Code;
    d.code = std::move(code);
    deliver(d);
}

void FarmTransfer::CopyFinished(bool copied, std::string why) {
    Delivery d;
    d.kind = Delivery::Kind::CopyFinished;
    d.copied = copied;
    d.why = std::move(why);
    deliver(d);
}

void FarmTransfer::KeepingChanged() {
    Delivery d;
    d.kind = Delivery::Kind::KeepingChanged;
    deliver(d);
}

} // namespace nightfold
