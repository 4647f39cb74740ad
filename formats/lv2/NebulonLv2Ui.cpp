// The plug-in's own editor as an LV2 X11 UI, embedded in the host's window.
// It reaches the processor directly (instance access), as the VST3 editor
// does, and tells the host about the values the user changes in it, so the
// host's own controls and saved port values follow. Nothing else is written:
// values the host sets come back to the editor through the plug-in.

#include "formats/lv2/Lv2Instance.h"

#include <lv2/atom/atom.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cmath>

namespace
{
using lv2plugin::Instance;

class EditorUi
{
public:
    EditorUi (Instance& instanceToShow, void* parentWindow, const LV2UI_Resize* resizeFeature, LV2UI_Write_Function writeFunction,
              LV2UI_Controller hostController, float hostScale)
        : instance (instanceToShow), resize (resizeFeature), write (writeFunction), controller (hostController), scale (hostScale)
    {
        auto& processor = instance.getProcessor();
        instance.getShared().messageThread.callAndWait ([&] {
            editor.reset (processor.createEditorIfNeeded());
            if (editor == nullptr)
                return;
            // The host's scale enlarges the window: the editor keeps its
            // size in logical pixels and draws its bitmaps at the scale,
            // inside a holder of its size in the host's pixels.
            editor->setScaleFactor (scale);
            holder = std::make_unique<juce::Component>();
            holder->addAndMakeVisible (*editor);
            holder->setVisible (true);
            holder->addToDesktop (0, parentWindow);
            widget = holder->getWindowHandle();
            measure();
        });
        reportSize();
    }

    ~EditorUi()
    {
        instance.getShared().messageThread.callAndWait ([this] {
            editor.reset();
            holder.reset();
        });
    }

    void* getWidget() const noexcept { return widget; }

    // On the host's UI thread: the editor's new size and the values the user
    // changed in it go to the host here, where the host expects them.
    int idle()
    {
        instance.getShared().messageThread.callAndWait ([this] {
            if (editor != nullptr)
                measure();
        });
        reportSize();

        for (int i = 0; i < numParameters; ++i)
        {
            const float value = instance.getControlPorts().takeEditorChange (i);
            if (! std::isnan (value) && write != nullptr)
                write (controller, (uint32_t) (lv2ports::firstParameter + i), sizeof (float), 0, &value);
        }
        return 0;
    }

private:

    // The window's size in the host's pixels: the editor's, scaled.
    void measure()
    {
        const auto area = editor->getBoundsInParent();
        width = area.getWidth();
        height = area.getHeight();
        holder->setSize (width, height);
    }

    void reportSize()
    {
        if (resize != nullptr && (width != reportedWidth || height != reportedHeight) && width > 0 && height > 0)
        {
            resize->ui_resize (resize->handle, width, height);
            reportedWidth = width;
            reportedHeight = height;
        }
    }

    Instance& instance;
    const LV2UI_Resize* resize;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    std::unique_ptr<juce::Component> holder;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    void* widget = nullptr;
    const float scale;
    int width = 0, height = 0, reportedWidth = 0, reportedHeight = 0;
};

EditorUi* asUi (LV2UI_Handle handle) { return static_cast<EditorUi*> (handle); }

LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write, LV2UI_Controller controller,
                            LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    if (std::strcmp (pluginUri, lv2ports::pluginUri) != 0)
        return nullptr;

    const auto* access = lv2plugin::findFeature (features, LV2_INSTANCE_ACCESS_URI);
    if (access == nullptr || access->data == nullptr)
        return nullptr;

    const auto* parent = lv2plugin::findFeature (features, LV2_UI__parent);
    const auto* resize = lv2plugin::findFeature (features, LV2_UI__resize);
    const auto* mapFeature = lv2plugin::findFeature (features, LV2_URID__map);
    const auto* scaleOption = lv2plugin::findOption (features, mapFeature != nullptr ? static_cast<LV2_URID_Map*> (mapFeature->data) : nullptr,
                                                     LV2_UI__scaleFactor, LV2_ATOM__Float);
    const auto scale = scaleOption != nullptr ? *static_cast<const float*> (scaleOption) : 1.0f;
    auto ui = std::make_unique<EditorUi> (*static_cast<Instance*> (access->data), parent != nullptr ? parent->data : nullptr,
                                          resize != nullptr ? static_cast<const LV2UI_Resize*> (resize->data) : nullptr, write, controller,
                                          scale >= 0.5f && scale <= 4.0f ? scale : 1.0f);
    if (ui->getWidget() == nullptr)
        return nullptr;
    *widget = ui->getWidget();
    return ui.release();
}

void cleanupUi (LV2UI_Handle handle) { delete asUi (handle); }

// The plug-in applies the host's controls itself and the editor shows them
// through it: nothing to do here.
void portEvent (LV2UI_Handle, uint32_t, uint32_t, uint32_t, const void*) {}

int idle (LV2UI_Handle handle) { return asUi (handle)->idle(); }

const void* uiExtensionData (const char* uri)
{
    static const LV2UI_Idle_Interface idleInterface { idle };
    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    return nullptr;
}

const LV2UI_Descriptor uiDescriptor { lv2ports::uiUri, instantiateUi, cleanupUi, portEvent, uiExtensionData };
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return index == 0 ? &uiDescriptor : nullptr;
}
