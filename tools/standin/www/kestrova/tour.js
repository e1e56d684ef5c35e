// The tour of the start page: each button calls one of the client's native functions against this
// stand-in and shows what came back on the line of its group. Every line also goes to the stand-in
// (POST /tour/result), which keeps it; "?run=all" presses every button in turn.
"use strict";

const url = (path) => new URL(path, location.href).href;
const samples = {
  doc: url("/tour/samples/sample.doc"),
  xls: url("/tour/samples/sample.xls"),
  ppt: url("/tour/samples/sample.ppt"),
};
const uploadUrl = url("/tour/upload");
const keepAliveUrl = url("/transfer/keepalive");

// Lines by step, shown in the output of the step's group, in button order.
const groups = {
  office: ["office-doc", "office-xls", "office-ppt", "office-view", "office-print"],
  print: ["print-layout", "print-envelope"],
  transfer: ["download", "upload", "upload-mp4"],
  data: ["ajax", "store", "md5"],
  card: ["card"],
  face: ["face"],
  docwin: ["docwin", "docwin-page"],
  window: ["fullscreen", "maximise", "reload", "popup", "download-popup", "frame"],
};
const lines = {};

function show(step, text) {
  lines[step] = text;
  for (const [group, steps] of Object.entries(groups)) {
    if (steps.includes(step))
      document.getElementById("r-" + group).textContent =
          steps.filter((s) => s in lines).map((s) => s + ": " + lines[s]).join("\n");
  }
  fetch("/tour/result?step=" + encodeURIComponent(step), { method: "POST", body: text });
}

const returned = (value) => (value === undefined ? "undefined" : JSON.stringify(value));

// Callbacks the client makes on the page: popups of web addresses become frames on the page, a
// download tells the page its address (to close a frame it started in), full screen reports its state.
window.app = {
  gohome: function () {},
  onWindowPopup: function (popupUrl, name) {
    const frame = document.createElement("iframe");
    frame.src = popupUrl;
    frame.dataset.url = popupUrl;
    document.getElementById("popups").appendChild(frame);
    show("popup", "app.onWindowPopup(" + popupUrl + ", " + name + ")");
  },
  closeWindowPopupByUrl: function (popupUrl) {
    for (const frame of document.querySelectorAll("#popups iframe"))
      if (frame.dataset.url === popupUrl)
        frame.remove();
    show("download", "app.closeWindowPopupByUrl(" + popupUrl + ") · 下载开始 download began");
  },
  onWindowFullScreen: function (flag) {
    // The client says false once the window is full screen and true once it has left it.
    show("fullscreen", "app.onWindowFullScreen(" + flag + ") · " + (flag ? "已退出全屏 left full screen" : "已全屏 full screen"));
  },
};

// The layouts printed on the default printer: a two-page sheet and an EMS envelope.
const twoPageLayout = [
  [
    { x: 20, y: 20, width: 170, height: 12, fontheight: 7, bold: 1, align: "center", text: "Kestrova 成绩单 · Report" },
    { x: 20, y: 40, text: "姓名 Name: 张三", fontheight: 5 },
    { x: 20, y: 50, text: "语文 Chinese 92   数学 Maths 88", fontheight: 5 },
    { x: 20, y: 270, width: 170, height: 8, align: "right", text: "第 1 页 · page 1" },
  ],
  [
    { x: 20, y: 20, text: "第二页 · Page two", fontheight: 6 },
    { x: 20, y: 270, width: 170, height: 8, align: "right", text: "第 2 页 · page 2" },
  ],
];
const envelopeLayout = [
  [
    { x: 15, y: 15, text: "EMS", fontheight: 10, bold: 1, orientation: "LANDSCAPE" },
    { x: 15, y: 35, text: "寄件人 From: 北京市东城区景山前街4号 张三", fontheight: 4 },
    { x: 60, y: 70, text: "收件人 To: 上海市黄浦区中山东一路1号 李四", fontheight: 5 },
    { x: 60, y: 80, text: "邮编 200002", fontheight: 5 },
  ],
];

function refreshUploads() {
  return fetch("/tour/uploads").then((r) => r.json()).then((uploads) => {
    document.getElementById("r-uploads").textContent = uploads.map((u, i) =>
        "#" + (i + 1) + " " + u.parts.map((p) => (p.filename || p.name) + " " + p.size + " B").join(", ") +
        " · cookie: " + (u.cookie || "(none)")).join("\n");
  });
}

// Where the samples to upload lie on this machine (the stand-in makes them when it starts).
fetch("/tour/local").then((r) => r.json()).then((files) => {
  document.getElementById("local-files").textContent = "选择 · choose: " + files.doc + " · MP4: " + files.mp4;
});

function uploadReply(reply) {
  if (reply === undefined)
    return "undefined · 取消 cancelled";
  try {
    const parts = JSON.parse(reply).upload.parts;
    return "success · " + parts.map((p) => (p.filename || p.name) + " " + p.size + " B").join(", ");
  } catch (e) {
    return reply;
  }
}

// Steps: each returns when its line is final (or resolves a promise then).
const steps = {
  "office-doc": () => show("office-doc", "editRemoteWord → " + returned(editRemoteWord(samples.doc, uploadUrl))),
  "office-xls": () => show("office-xls", "editRemoteExcel → " + returned(editRemoteExcel(samples.xls, uploadUrl))),
  "office-ppt": () => show("office-ppt", "editRemotePpt → " + returned(editRemotePpt(samples.ppt, uploadUrl))),
  "office-view": () => show("office-view", "viewRemoteWord → " + returned(viewRemoteWord(samples.doc))),
  "office-print": () =>
    show("office-print", "printRemoteWord → " + returned(printRemoteWord(samples.doc, true, true, false))),
  "print-layout": () => show("print-layout", "printTemplate → " +
      returned(printTemplate(0, 0, JSON.stringify(twoPageLayout), "Kestrova 成绩单")) + " · 已送打印机 sent, 2 pages"),
  "print-envelope": () =>
    show("print-envelope", "printEms → " + returned(printEms(JSON.stringify(envelopeLayout))) + " · 已送打印机 sent"),
  download: () => {
    const link = document.createElement("a");
    link.href = "/browser/download/slow.bin?size=33554432";
    link.download = "slow.bin";
    document.body.appendChild(link);
    link.click();
    link.remove();
    show("download", "32 MB 下载已开始 · download started: save it, watch its window");
  },
  upload: () => {
    show("upload", "uploadLargeFile → " + uploadReply(uploadLargeFile(uploadUrl, "所有文件 (*.*)|*.*||", keepAliveUrl)));
    return refreshUploads();
  },
  "upload-mp4": () => {
    show("upload-mp4", "uploadLargeFile → " + uploadReply(uploadLargeFile(uploadUrl, "视频 (*.mp4)|*.mp4||", keepAliveUrl)));
    return refreshUploads();
  },
  ajax: () => new Promise((resolve) => {
    nativeAjax("/ajax/echo", function (error, body) {
      const cookie = String(body).split("|")[1];
      show("ajax", "nativeAjax → error " + error + " · Cookie: " + cookie);
      resolve();
    });
  }),
  store: () => {
    const value = "你好 Kestrova " + new Date().toISOString();
    const set = setStorageValue("tour", value);
    show("store", "setStorageValue → " + returned(set) + " · getStorageValue → " + returned(getStorageValue("tour")));
  },
  md5: () => show("md5", "getMd5FromString(\"Kestrova 你好\") → " + returned(getMd5FromString("Kestrova 你好"))),
  card: () => {
    const answer = JSON.parse(callNativeService(JSON.stringify({ REQ_CODE: "READ_IDR_MESSAGE" })));
    if (answer.sucess !== "1")
      return show("card", "sucess " + answer.sucess + " · " + answer.msg);
    const b = answer.body;
    const photo = document.getElementById("card-photo");
    return new Promise((resolve) => {
      photo.onload = photo.onerror = () => {
        show("card", "sucess 1 · " + [b.Name, b.Gender, b.Folk, b.BirthDay, b.Code, b.Address, b.Agency,
                                      b.ExpireStart + "-" + b.ExpireEnd].join(" · ") +
                     " · photo " + photo.naturalWidth + "x" + photo.naturalHeight);
        resolve();
      };
      photo.hidden = false;
      photo.src = "data:image/jpeg;base64," + (answer.photo || "");
    });
  },
  face: () => {
    const face = captureFaceFromCamera();
    const image = document.getElementById("face-image");
    image.hidden = !face;
    if (face)
      image.src = "data:image/jpeg;base64," + face;
    show("face", face ? "captureFaceFromCamera → JPEG, " + face.length + " base64 characters"
                      : "captureFaceFromCamera → " + returned(face) + " · 没有人脸 no face");
  },
  docwin: () => show("docwin", "openUrlWithIE → " +
      returned(openUrlWithIE("Kestrova 文档窗口", "tour/docwin.html")) + " · 窗口已开 window opened"),
  fullscreen: () => showWindowFullScreen(),
  maximise: () => {
    showWindowMax();
    // The window changes size a little later.
    return new Promise((resolve) => setTimeout(() => {
      show("maximise", "showWindowMax → window " + window.outerWidth + "x" + window.outerHeight +
                       " of screen " + screen.availWidth + "x" + screen.availHeight);
      resolve();
    }, 1000));
  },
  reload: () => {
    sessionStorage.setItem("tourReload", String(Date.now()));
    // After the reload the page runs no tour again.
    history.replaceState(null, "", location.pathname);
    reloadPage();
  },
  popup: () => { window.open("tour/popup.html", "tour"); },
  // A window opened on a blob: address only downloads it: the client hides it, asks where to save
  // and closes it. Page callbacks then go to that closed window until another one is created.
  "download-popup": () => new Promise((resolve) => {
    const text = "Kestrova 下载弹窗 · download-only popup\n";
    const popup = window.open(URL.createObjectURL(new Blob([text], { type: "application/octet-stream" })));
    show("download-popup", "window.open(blob:) → 保存 save it");
    const timer = setInterval(() => {
      if (popup && !popup.closed)
        return;
      clearInterval(timer);
      show("download-popup", "window.open(blob:) → 已保存, 弹窗已关 saved, popup closed");
      resolve();
    }, 500);
  }),
};

// The frame of the context-menu hint tells how often it was loaded.
window.addEventListener("message", (event) => {
  if (event.data && typeof event.data.tourFrameLoads === "number")
    show("frame", "框已加载 frame loaded " + event.data.tourFrameLoads + "×");
});

for (const button of document.querySelectorAll("#tour button")) {
  button.addEventListener("click", () => {
    try {
      const pending = steps[button.dataset.step]();
      if (pending)
        pending.catch((e) => show(button.dataset.step, "error: " + e));
    } catch (e) {
      show(button.dataset.step, "error: " + e);
    }
  });
}

// A session cookie first, which the native request and the uploads carry; then the lines the stand-in
// kept from the document window's page.
const signedIn = fetch("/transfer/login");
refreshUploads();
setInterval(() => {
  refreshUploads();
  fetch("/tour/results").then((r) => r.json()).then((kept) => {
    if ("docwin-page" in kept && lines["docwin-page"] !== kept["docwin-page"]) {
      lines["docwin-page"] = kept["docwin-page"];
      show("docwin-page", kept["docwin-page"]);
    }
  });
}, 2000);

const reloadedAt = sessionStorage.getItem("tourReload");
if (reloadedAt) {
  sessionStorage.removeItem("tourReload");
  show("reload", "reloadPage → 已重新加载 reloaded after " + (Date.now() - Number(reloadedAt)) + " ms");
}

// "?run=all" presses the buttons one after the other, each once its step is done; the full-screen
// button twice (on and off again); the download-only popup late, as it takes the page callbacks
// with it; the reload last.
if (new URLSearchParams(location.search).get("run") === "all") {
  const order = ["md5", "store", "ajax", "card", "docwin", "popup", "print-layout", "print-envelope", "download",
                 "upload", "upload-mp4", "office-doc", "office-xls", "office-ppt", "office-view", "office-print",
                 "face", "fullscreen", "fullscreen", "maximise", "download-popup", "reload"];
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  window.addEventListener("load", async () => {
    await signedIn;
    for (const step of order) {
      try {
        await steps[step]();
      } catch (e) {
        show(step, "error: " + e);
      }
      await pause(1000);
    }
  });
}
