// Arbitrary bytes through the Wss tokenizer and the interface file reader:
// no crash, no read outside the input, and a node array bounded by the input.
#include <cstdlib>
#include <cstring>
#include "ui/node.h"
#include "ui/ui_file.h"
#include "ui/wss.h"

static void walk_wss(Span text) {
    WssReader reader = wss_reader(text);
    WssPair pair;
    i64 last = -1;
    while (wss_parse_next_key_and_value(&reader, &pair) == WSS_PAIR) {
        // The cursor only moves forward, and every span lies inside the string.
        if (reader.cursor <= last || reader.cursor > text.length) abort();
        last = reader.cursor;
        if (pair.key.pointer < text.pointer || pair.key.pointer + pair.key.length > text.pointer + text.length) abort();
        if (pair.has_value &&
            (pair.value.pointer < text.pointer || pair.value.pointer + pair.value.length > text.pointer + text.length))
            abort();
    }
}

static void check_tree(i64 input_length) {
    i64 count = ui_node_count();
    // Every node needs at least one byte of its own line.
    if (count > input_length) abort();
    for (i64 i = 0; i < count; i++) {
        const UiNode *n = ui_node(i);
        if (n->parent >= (u64)i && i > 0 && n->parent != 0) abort();
        if (n->next_sibling >= (u64)count || n->previous_sibling >= (u64)count) abort();
        if (n->node_class >= NodeClass::COUNT || n->element_id >= ElementId::COUNT || n->icon >= IconName::COUNT) abort();
        if (n->text >= ui_texts()->length || n->tooltip >= ui_tooltips()->length) abort();
    }
    if (ui_texts()->length > UI_LIST_LIMIT || ui_tooltips()->length > UI_LIST_LIMIT) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Exactly sized heap copies, so that a read past the end is caught, and
    // writable, because text escapes are resolved in place.
    char *bytes = (char *)malloc(size ? size : 1);
    memcpy(bytes, data, size);
    walk_wss(Span{(i64)size, bytes});

    ui_texts_create();
    ui_tooltips_create();
    if (ui_nodes_create(512)) {
        ui_file_parse(bytes, (i64)size);
        link_tree();
        check_tree((i64)size);
    }
    free(bytes);
    return 0;
}
