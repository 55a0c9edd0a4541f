// Helpers of the GUI tests: drawing into an image, probing its pixels, keeping it for a person to
// look at, and comparing it with a golden image that a person has looked at and approved.
//
// Expected pixels come from hand computation (a probe at a point, an ink box); a golden PNG is
// only a guard against change after someone has looked at the artifact, never the first check.
// Images are kept in the artifact folder: $VARL_ARTIFACTS, set by the test launcher to
// build/test-artifacts (the system's temporary folder's varl-test-artifacts when unset, so that a
// test run by hand never writes into the source tree).
#pragma once

#include <QImage>
#include <functional>
#include <optional>
#include <string>

#include "frontend/platform/dc.h"

namespace varl::platform {

// A w x h image, white, drawn on by `draw` through a PainterDc.
QImage render(int w, int h, const std::function<void(DeviceContext&)>& draw);

// The colour of a pixel (0x00BBGGRR).
Colour colour_at(const QImage& image, int x, int y);

// The smallest box holding every pixel of the image (or of `within`) whose colour is not
// `background` (or, with `only`, is that colour); nothing when there is none.
std::optional<Box> ink_box(const QImage& image, Colour background, std::optional<Box> within = std::nullopt);
std::optional<Box> ink_box_of(const QImage& image, Colour colour, std::optional<Box> within = std::nullopt);
// Whether the pixel at the centre of that ink box is ink itself (a mark inside a glyph's counter,
// as in a dotted or slashed 0); false when there is no ink.
bool ink_at_centre(const QImage& image, Colour background, std::optional<Box> within = std::nullopt);

// True when every 2 x 2 block of the box (in the image's pixels, blocks from its top left) is of
// one colour: a picture drawn at half the resolution and enlarged.
bool pixel_doubled(const QImage& image, Box within);

// The artifact folder (created when missing), and `image` saved there as <name>.png; returns the path.
std::string artifact_folder();
std::string save_artifact(const QImage& image, const std::string& name);

// Compares with a golden PNG: the count of pixels whose red, green or blue differs by more than
// `tolerance`. Nothing when the golden file cannot be read or the sizes differ.
std::optional<long> golden_difference(const QImage& image, const std::string& golden_png, int tolerance);

}  // namespace varl::platform
