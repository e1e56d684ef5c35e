// Tells the page that the window switched full screen (false after entering, true after leaving).
app.onWindowFullScreen(HV_FLAG);
