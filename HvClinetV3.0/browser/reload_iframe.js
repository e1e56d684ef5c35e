// Reloads the frame of the given name, whatever its site: the context menu's script in the client's
// world passes the name down the frames. No such frame: nothing happens.
window.__hvReloadFrameNamed(HV_FRAME_NAME);
