// The node array with its tree links and element-id index, and the interface
// text and tooltip lists that nodes index into. Everything here lives for the
// whole process: nodes are never removed and the lists never shrink.
#include "node.h"
#include <cstring>
#include "foundation/log.h"
#include "ui/ui_state_write.h"

static UiTree &tree(void) { return ui_state_write()->tree; }
static DynArray &texts(void) { return ui_state_write()->texts; }  // StrBuf
static DynArray &tooltips(void) { return ui_state_write()->tooltips; }  // TooltipEntry

UiTree *ui_tree(void) { return &tree(); }

bool ui_nodes_create(i64 capacity) {
    if (tree().nodes.data) dynarray_free(&tree().nodes);
    memset(tree().element_index, 0, sizeof tree().element_index);
    return dynarray_create(&tree().nodes, sizeof(UiNode), capacity);
}

UiNode *append_node(void) {
    DynArray *nodes = &tree().nodes;
    // Growing is legal, but a delivered interface is expected to fit the
    // initial capacity, so the growth is worth a line in the log.
    if (nodes->length == nodes->capacity) LOG_FAULT("More nodes!!!\n");
    if (dynarray_push(nodes, sizeof(UiNode), nullptr) < 0) return nullptr;
    UiNode *node = ui_node(nodes->length - 1);
    memset(node, 0, sizeof *node);
    return node;
}

UiNode *insert_node_after(i64 index) {
    if (index < 0 || index >= ui_node_count() || !append_node()) return nullptr;
    UiNode *slot = ui_node(index + 1);
    i64 moved = ui_node_count() - 1 - (index + 1);
    memmove(slot + 1, slot, (size_t)moved * sizeof(UiNode));
    memset(slot, 0, sizeof *slot);
    return slot;
}

// Links the children of node a and, through them, a's whole subtree; returns
// the first index after that subtree. Recursion depth is bounded by the u8
// depth field.
static i64 link_subtree(i64 a) {
    i64 count = ui_node_count();
    u8 depth = ui_node(a)->depth;
    u32 previous_child = 0;
    i64 i = a + 1;
    while (i < count && ui_node(i)->depth > depth) {
        UiNode *node = ui_node(i);
        if (node->depth != depth + 1) {  // a level skipped: belongs to no child
            i++;
            continue;
        }
        ui_node(a)->flags_b |= NODE_B_HAS_CHILDREN;
        node->parent = (u32)a;
        node->previous_sibling = previous_child;
        if (previous_child) ui_node(previous_child)->next_sibling = (u32)i;
        previous_child = (u32)i;
        i = link_subtree(i);
    }
    return i;
}

void link_tree(void) {
    i64 count = ui_node_count();
    for (i64 i = 0; i < count; i++) {
        UiNode *node = ui_node(i);
        node->flags_b &= (u8)~NODE_B_HAS_CHILDREN;
        node->parent = node->next_sibling = node->previous_sibling = 0;
    }
    if (count > 0) link_subtree(0);
    memset(tree().element_index, 0, sizeof tree().element_index);
    for (i64 j = 1; j < count; j++) {
        u8 id = ui_node(j)->element_id;
        if (id && id < ElementId::COUNT && !tree().element_index[id]) tree().element_index[id] = (u32)j;
    }
}

static void texts_free(void) {
    for (i64 i = 0; i < texts().length; i++) strbuf_free(dynarray_at<StrBuf>(&texts(), i));
    if (texts().data) dynarray_free(&texts());
}

void ui_texts_create(void) {
    texts_free();  // start-up creates it once; a second creation (tests) starts afresh
    if (!dynarray_create(&texts(), sizeof(StrBuf), 128)) return;
    StrBuf empty = {};
    dynarray_push(&texts(), sizeof(StrBuf), &empty);
}

DynArray *ui_texts(void) { return &texts(); }

u8 ui_text_add(Span text) {
    if (text.length <= 0 || !texts().data || texts().length >= UI_LIST_LIMIT) return 0;
    StrBuf copy = strbuf_create(text.length);
    if (!copy.data) return 0;
    strbuf_append_span(&copy, text);
    if (dynarray_push(&texts(), sizeof(StrBuf), &copy) < 0) {
        strbuf_free(&copy);
        return 0;
    }
    return (u8)(texts().length - 1);
}

Span ui_text(u8 index) {
    if (index == 0 || index >= texts().length) return Span{0, ""};
    StrBuf *s = dynarray_at<StrBuf>(&texts(), index);
    return s->data ? strbuf_span(s) : Span{0, ""};
}

void ui_text_set(u8 index, Span text) {
    // Entry 0 is the shared "no text" and must stay empty.
    if (index == 0 || index >= texts().length) return;
    StrBuf *s = dynarray_at<StrBuf>(&texts(), index);
    s->length = 0;
    if (s->data) s->data[0] = 0;
    strbuf_append_span(s, text);
}

void ui_tooltips_create(void) {
    if (tooltips().data) dynarray_free(&tooltips());
    if (!dynarray_create(&tooltips(), sizeof(TooltipEntry), 64)) return;
    for (u8 kind = TOOLTIP_KIND_NONE; kind <= TOOLTIP_KIND_SWATCH; kind++) {
        TooltipEntry entry = {kind, 0};
        dynarray_push(&tooltips(), sizeof(TooltipEntry), &entry);
    }
}

DynArray *ui_tooltips(void) { return &tooltips(); }

u8 ui_tooltip_add_text(Span text) {
    if (text.length <= 0 || !tooltips().data || tooltips().length >= UI_LIST_LIMIT) return 0;
    // A kind-5 entry without text would show an empty balloon: leave it out.
    u8 index = ui_text_add(text);
    if (!index) return 0;
    TooltipEntry entry = {TOOLTIP_KIND_TEXT, index};
    if (dynarray_push(&tooltips(), sizeof(TooltipEntry), &entry) < 0) return 0;
    return (u8)(tooltips().length - 1);
}

TooltipEntry ui_tooltip(u8 index) {
    if (index >= tooltips().length) return TooltipEntry{0, 0};
    return *dynarray_at<TooltipEntry>(&tooltips(), index);
}

void ui_set_node_hidden(u32 index, bool hidden) {
    if (index >= ui_node_count()) return;
    UiNode *node = ui_node(index);
    node->flags_a = u8((node->flags_a & ~NODE_A_DISABLED) | (hidden ? NODE_A_DISABLED : 0));
}

u8 ui_node_text_ensure(u32 index, Span text) {
    if (index >= ui_node_count()) return 0;
    UiNode *node = ui_node(index);
    if (!node->text) node->text = ui_text_add(text);
    return node->text;
}
