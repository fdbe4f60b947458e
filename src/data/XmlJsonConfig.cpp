/*
 * Loads an XML file of numbered texts into a map and looks them up by id. Loading adds to what the
 * map already holds, so several files can be merged.
 */
#include "data/XmlJsonConfig.h"

#include <cstring>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

bool XmlJsonConfig::init(const std::string& fileName) {
  std::string bytes;
  if (!reef::Files::get().readBytes(fileName, bytes)) {
    reef::logWarn("xmlconfig", "%s: missing", fileName.c_str());
    return false;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size());
  if (!result) {
    reef::logWarn("xmlconfig", "%s: %s", fileName.c_str(), result.description());
    return false;
  }
  const pugi::xml_node datas = doc.document_element();
  // An empty document yields a null node, whose name is "", so it is rejected here too.
  if (std::strcmp(datas.name(), "Datas") != 0) {
    reef::logWarn("xmlconfig", "%s: document element is <%s>, not <Datas>", fileName.c_str(), datas.name());
    return false;
  }
  for (pugi::xml_node entry = datas.first_child(); entry; entry = entry.next_sibling()) {
    if (entry.type() != pugi::node_element) continue;
    // An entry without an id attribute lands under 0.
    entries_[entry.attribute("id").as_int()] = entry.child_value();
  }
  return true;
}

std::string XmlJsonConfig::getText(int id) const {
  const auto it = entries_.find(id);
  return it != entries_.end() ? it->second : "";
}
