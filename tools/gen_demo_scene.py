#!/usr/bin/env python3
"""Writes content/scenes/Demo.json: the ad test panel, a developer screen with one button per ad
manager request, the reward counter and a menu that hides and shows.

    python3 tools/gen_demo_scene.py

The scene carries the ad manager and the language manager itself, so that it works when it is
the first scene of a run (--scene Demo). Its canvas matches the screen's height, so the column of
buttons fits in portrait and in landscape alike (the panel turns the screen free to rotate).
"""
import json
import pathlib

# (operation, label, Chinese label, argument)
BUTTONS = [
    ('showInsert', 'Interstitial', '插屏', ''),
    ('showInsertid', 'Interstitial id 1', '插屏 id 1', '1'),
    ('showInsertSize', 'Interstitial, close 50', '插屏 关闭50', ''),
    ('showInsertVideo', 'Full-screen video', '全屏视频', ''),
    ('showVideo', 'Rewarded video', '激励视频', ''),
    ('showBanner', 'Show banner', '显示横幅', ''),
    ('hideBanner', 'Hide banner', '隐藏横幅', ''),
    ('showNative', 'Show native ad', '显示原生广告', ''),
    ('hidNative', 'Hide native ad', '隐藏原生广告', ''),
    ('showNativeImg', 'Native image ad', '原生图片广告', ''),
    ('nativeImageBtnClicked', 'Native image click', '原生图片点击', ''),
    ('onEvent', 'Event enterGame', '事件 enterGame', ''),
    ('adaction', 'Ad action 1', '广告行为 1', ''),
    ('haoping', 'Rate the game', '好评', ''),
    ('slts', 'Age notice', '适龄提示', ''),
    ('more', 'More games', '更多游戏', ''),
    ('yszc', 'Privacy policy', '隐私政策', ''),
    ('exitgame', 'Exit game', '退出游戏', ''),
    ('enterGameCenter', 'Game centre', '游戏中心', ''),
    ('hide', 'Hide menu', '隐藏菜单', ''),
]

COLUMNS = 2
CELL_W, CELL_H = 460, 104
GAP_X, GAP_Y = 30, 22
MENU_TOP = -330  # below the title and the counter, from the canvas's top


def rect(size, pos, anchor=(0.5, 0.5), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "sizeDelta": list(size), "anchoredPosition": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def label(name, text, chinese, size, colour="#ffffff", transform=None, align="MiddleCenter"):
    return {"name": name, "components": [
        transform or stretch(),
        {"type": "Text", "text": text, "fontSize": size, "color": colour, "alignment": align, "raycastTarget": False},
        {"type": "ItemTransalte", "transstr": chinese}]}


def button(name, transform, colour, operation, text, chinese, argument='', font=38):
    binding = {"target": "/Canvas/Demo", "component": "Demo", "operation": operation}
    if argument:
        binding["argument"] = argument
    return {"name": name, "components": [
        transform, {"type": "Image", "color": colour}, {"type": "Button", "onClick": [binding]}],
        "children": [label("Label", text, chinese, font)]}


def menu():
    rows = (len(BUTTONS) + COLUMNS - 1) // COLUMNS
    width = COLUMNS * CELL_W + (COLUMNS - 1) * GAP_X
    height = rows * CELL_H + (rows - 1) * GAP_Y
    children = []
    for i, (op, text, chinese, arg) in enumerate(BUTTONS):
        col, row = i % COLUMNS, i // COLUMNS
        x = -width / 2 + CELL_W / 2 + col * (CELL_W + GAP_X)
        y = height / 2 - CELL_H / 2 - row * (CELL_H + GAP_Y)
        colour = '#6b4a3b' if op == 'hide' else '#3b4a6b'
        children.append(button('Btn_' + op, rect((CELL_W, CELL_H), (x, y)), colour, op, text, chinese, arg))
    return {"name": "Menu", "comment": "One button per request; hides 2 s after the panel starts and returns 2 s later.",
            "components": [rect((width, height), (0, MENU_TOP - height / 2), anchor=(0.5, 1))],
            "children": children}


def scene():
    demo = {"name": "Demo", "components": [
        stretch(),
        {"type": "Demo", "goodnum": "/Canvas/Demo/Reward/Count", "menu": "/Canvas/Demo/Menu",
         "nativeImg": "/Canvas/Demo/NativeImg"}],
        "children": [
            {"name": "Backdrop", "components": [stretch(), {"type": "Image", "color": "#1d2433", "raycastTarget": False}]},
            label("Title", "Ad test panel", "广告测试面板", 72, "#ffd54f", rect((1000, 110), (0, -110), anchor=(0.5, 1))),
            {"name": "Reward", "components": [rect((700, 90), (0, -225), anchor=(0.5, 1))], "children": [
                label("Caption", "Rewards", "奖励", 48, "#e0e6f0", rect((400, 90), (-10, 0), anchor=(0.5, 0.5), pivot=(1, 0.5)),
                      align="MiddleRight"),
                {"name": "Count", "components": [
                    rect((300, 90), (10, 0), anchor=(0.5, 0.5), pivot=(0, 0.5)),
                    {"type": "Text", "text": "0", "fontSize": 64, "color": "#ffd54f", "alignment": "MiddleLeft",
                     "raycastTarget": False}]}]},
            menu(),
            button("BtnShowMenu", rect((460, 104), (0, 230), anchor=(0.5, 0)), '#43a047', 'show', 'Show menu', '显示菜单'),
            {"name": "NativeImg", "active": False, "comment": "A native image ad's stand-in; a press reports the click.",
             "components": [rect((760, 420), (0, 80)), {"type": "Image", "color": "#556644"},
                            {"type": "Button", "onClick": [{"target": "/Canvas/Demo", "component": "Demo",
                                                            "operation": "nativeImageBtnClicked"}]}],
             "children": [label("Label", "Native image ad: press to report a click", "原生图片广告：点击上报", 40)]},
        ]}
    return {"objects": [
        {"prefab": "prefabs/ad_manager.json"},
        {"prefab": "prefabs/language_manager.json"},
        {"name": "Canvas", "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}],
         "children": [demo]},
    ]}


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / 'content' / 'scenes' / 'Demo.json'
    out.write_text(json.dumps(scene(), indent=1, ensure_ascii=False) + '\n', encoding='utf-8')
    print(out)


if __name__ == '__main__':
    main()
