#include "mapping/zvt_keystone2work.h"

#include "core/zvt_numbertext.h"
#include "mapping/t_bitmaskpixels.h"
#include "mapping/zvt_keystone2element.h"
#include "widgets/zvt_widget.h"

#include <cstring>

namespace {

const char* const k2w_render_size = "RenderSize";
// As a share of the picture: under half a pixel of an output 4096 pixels
// wide, and ten times the most the six written digits move a coordinate (a
// texture coordinate below 10 by 5e-6, over a picture's share of its
// texture, which is above one half).
constexpr double k2w_coordinate_tolerance = 1e-4;
// Far more than the tolerance needs, so the form adds no rounding of its own.
constexpr int k2w_share_decimals = 12;

// The coordinate as a share of the picture, whose share of the texture is
// given; a value that is no number stays as it is.
void k2w_take_to_share(TiXmlElement& point, const char* name, double picture_share) {
    const char* text = point.Attribute(name);
    const std::optional<double> value = text ? zvt_numbertext::to_double_whole(text) : std::nullopt;
    if (value)
        point.SetAttribute(name,
                           zvt_numbertext::from_double_fixed(*value / picture_share, k2w_share_decimals));
}

bool k2w_maps_picture(const TiXmlElement& element) {
    const std::optional<int> type = zvt_numbertext::to_int(element.Attribute("type"));
    return type && zvt_keystone2element::maps_picture(*type);
}

void k2w_take_coordinates_to_shares(TiXmlElement& root, zvt_outputgeometry::t_size size) {
    const zvt_outputgeometry::t_texcoords share = zvt_outputgeometry::pow2_texcoords(size.width, size.height);
    for (TiXmlElement* element = root.FirstChildElement("Keystone2Element"); element;
         element = element->NextSiblingElement("Keystone2Element")) {
        if (!k2w_maps_picture(*element))
            continue;
        for (TiXmlElement* point = element->FirstChildElement("Keystone2Pivot"); point;
             point = point->NextSiblingElement("Keystone2Pivot")) {
            k2w_take_to_share(*point, "u_coord", share.s);
            k2w_take_to_share(*point, "v_coord", share.t);
        }
    }
}

bool k2w_reads_white(const TiXmlElement& root) {
    t_bitmaskpixels pixels;
    return pixels.load_xml(&root, t_bitmaskpixels::largest_side).empty() && pixels.is_white();
}

// An all-white mask multiplies by one whatever its size: it keeps no size.
void k2w_forget_white_mask_size(TiXmlElement& root, std::optional<bool> white) {
    TiXmlElement* mask = root.FirstChildElement("Bitmask");
    if (!mask || !(white ? *white : k2w_reads_white(root)))
        return;
    for (const char* name : {"width", "height", "data"})
        mask->RemoveAttribute(name);
    mask->SetAttribute("white", 1);
}

} // namespace

zvt_operatorwork zvt_keystone2work::rules() {
    zvt_operatorwork work = zvt_widget::saved_work();
    work.link({"AnimateableRef"}, "id")
        .near({"Keystone2Pivot"}, "u_coord", k2w_coordinate_tolerance)
        .near({"Keystone2Pivot"}, "v_coord", k2w_coordinate_tolerance);
    return work;
}

void zvt_keystone2work::make_comparable(TiXmlDocument& document, zvt_outputgeometry::t_size unsaid,
                                        std::optional<bool> white_mask) {
    TiXmlElement* root = document.RootElement();
    if (!root)
        return;
    const zvt_outputgeometry::t_size size = read_render_size(*root).value_or(unsaid);
    root->RemoveAttribute(k2w_render_size);
    if (size.width > 0 && size.height > 0)
        k2w_take_coordinates_to_shares(*root, size);
    k2w_forget_white_mask_size(*root, white_mask);
}

void zvt_keystone2work::write_render_size(TiXmlElement& root, zvt_outputgeometry::t_size size) {
    root.SetAttribute(k2w_render_size,
                      zvt_numbertext::from_int(size.width) + "x" + zvt_numbertext::from_int(size.height));
}

std::optional<zvt_outputgeometry::t_size> zvt_keystone2work::read_render_size(const TiXmlElement& root) {
    const char* text = root.Attribute(k2w_render_size);
    const char* by = text ? std::strchr(text, 'x') : nullptr;
    if (!by)
        return std::nullopt;
    const std::optional<int> width = zvt_numbertext::to_int(text);
    const std::optional<int> height = zvt_numbertext::to_int(by + 1);
    if (!width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return zvt_outputgeometry::t_size{*width, *height};
}
