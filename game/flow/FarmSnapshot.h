#pragma once
// The game's part of an automation snapshot: the player's record (as the save tool dumps it), the
// tutorial state, the open panels, day or night with the clock arrow, every creature and every
// item on the farm. Each creature and item carries the number of its stay on the farm, so a pooled
// object placed again shows up under a new id.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace nightfold {

void fillSnapshot(nlohmann::json& snapshot);

// The panel manager lists the panels that are open, each as {"name", "path", "widgets"} (the
// widgets as nf::describeWidgets writes them); none until one is set.
void setOpenPanelsSource(std::function<nlohmann::json()> source);

// Another part of the snapshot, under its own key, filled by the subsystem that knows it (the HUD
// buttons' badges); setting a key again replaces its source. A source that returns null leaves
// the key out.
void setSnapshotPart(const std::string& key, std::function<nlohmann::json()> source);

} // namespace nightfold
