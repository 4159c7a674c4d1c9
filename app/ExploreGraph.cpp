/*
 * Turns a search's result into a directed Graphviz graph and renders it to an image file. Scenes
 * and elements go in first as nodes keyed by their report keys. The recorded paths and dead ends
 * are then linked by looking those keys up, so what has no node gets no edge. The drawing owns the
 * graph and filters repeated nodes and edges, and the graph outlives the layout and rendering done
 * on it.
 */
#include "app/ExploreGraph.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <map>
#include <set>

namespace App {

namespace {

// cgraph takes names and values as char*; it copies them.
char* C(const std::string& s) {
    return const_cast<char*>(s.c_str());
}

// An attribute not yet declared for this kind of object is declared with an empty default, so no
// setup is needed before the first use.
void Set(void* object, const char* name, const std::string& value) {
    agsafeset(object, const_cast<char*>(name), C(value), const_cast<char*>(""));
}

class Drawing {
  public:
    Drawing() {
        Agdesc_t directed = Agdirected;
        graph_ = agopen(const_cast<char*>("story"), directed, nullptr);
        Set(graph_, "rankdir", "LR");
        Set(graph_, "fontname", "DejaVu Sans");
    }
    ~Drawing() { agclose(graph_); }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    // The first call for an id fixes its label and shape; later calls return that node unchanged.
    Agnode_t* Node(const std::string& id, const std::string& label, const char* shape) {
        auto it = nodes_.find(id);
        if (it != nodes_.end()) return it->second;
        Agnode_t* n = agnode(graph_, C(id), 1);
        Set(n, "label", label);
        Set(n, "shape", shape);
        Set(n, "fontname", "DejaVu Sans");
        nodes_[id] = n;
        return n;
    }
    // Takes null ends, so results of Find can be passed unchecked. Direction counts: A to B and B
    // to A are two edges.
    void Edge(Agnode_t* from, Agnode_t* to) {
        if (!from || !to || from == to || !edges_.insert({from, to}).second) return;
        agedge(graph_, from, to, nullptr, 1);
    }
    Agnode_t* Find(const std::string& id) const {
        auto it = nodes_.find(id);
        return it == nodes_.end() ? nullptr : it->second;
    }
    Agraph_t* graph() const { return graph_; }

  private:
    Agraph_t* graph_;
    std::map<std::string, Agnode_t*> nodes_;
    std::set<std::pair<Agnode_t*, Agnode_t*>> edges_;
};

void MarkUnreached(Agnode_t* n) {
    Set(n, "style", "dashed");
    Set(n, "color", "gray50");
    Set(n, "fontcolor", "gray50");
}

}  // namespace

bool DrawGraph(const SearchResult& r, const std::filesystem::path& file, std::string* error) {
    const std::string ext = file.extension().string();
    // The comparison is case-sensitive: ".SVG" is refused.
    const char* format = ext == ".svg" ? "svg" : ext == ".png" ? "png" : nullptr;
    if (!format) {
        *error = "the graph's file must end in .svg or .png: " + file.string();
        return false;
    }
    Drawing d;
    for (const Finding& f : r.scenes) {
        // Drops the six characters of "scene:", so "scene:Menu" is labelled "Menu".
        Agnode_t* n = d.Node(f.key, f.key.substr(6), "box");
        if (!f.reached) MarkUnreached(n);
    }
    for (const Finding& f : r.elements) {
        const size_t colon = f.key.find(':');
        Agnode_t* n = d.Node(f.key, f.key.substr(colon + 1), "ellipse");
        if (!f.reached) MarkUnreached(n);
        // An element hangs off the scene it belongs to until a path says more.
        d.Edge(d.Find("scene:" + f.key.substr(0, colon)), n);
    }
    // The paths: from the scene a reader is in, through what they act on, to the scenes shown.
    for (const StateNode& n : r.nodes) {
        Agnode_t* scene = d.Find("scene:" + n.at.scene);
        for (const StateNode::Edge& e : n.edges) {
            Agnode_t* via = scene;
            // A negative action, or one without an element, leaves the scene as its own via: the
            // self-edge is dropped and shown scenes link straight from it.
            if (e.action >= 0 && !n.at.actions[e.action].element.empty())
                via = d.Find(n.at.actions[e.action].element);
            d.Edge(scene, via);
            for (const std::string& shown : e.shows) d.Edge(via, d.Find("scene:" + shown));
        }
    }
    for (size_t i = 0; i < r.deadEnds.size(); ++i) {
        const StateNode& n = r.nodes[r.deadEnds[i]];
        // The index in the id gives each dead end its own octagon, even where several hang off one
        // element.
        Agnode_t* dead = d.Node("dead:" + std::to_string(i), "dead end", "octagon");
        Set(dead, "color", "red");
        Set(dead, "fontcolor", "red");
        Agnode_t* via = d.Find("scene:" + n.at.scene);
        if (!n.steps.empty() && !n.steps.back().action.element.empty())
            if (Agnode_t* e = d.Find(n.steps.back().action.element)) via = e;
        d.Edge(via, dead);
    }
    GVC_t* gvc = gvContext();
    int rc = gvLayout(gvc, d.graph(), "dot");
    if (rc == 0) {
        rc = gvRenderFilename(gvc, d.graph(), format, file.string().c_str());
        // The layout is freed while both its graph and context still exist.
        gvFreeLayout(gvc, d.graph());
    }
    gvFreeContext(gvc);
    if (rc != 0) *error = "Graphviz could not draw " + file.string();
    return rc == 0;
}

}  // namespace App
